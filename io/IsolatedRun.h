#pragma once
// Running code that may crash, hang on memory or corrupt its heap (a parser
// of foreign files) in a child process, so that the program goes on whatever
// the code does.

#include <cstddef>
#include <functional>
#include <string>

// Runs produce in a forked child and hands back the bytes it put into its
// string. The child's address space is limited to memoryLimit bytes (0: no
// limit; sanitizer builds, which reserve far more address space, never limit
// it). False, with the reason in error, when the child dies by a signal, fails
// to allocate, exits with an error or cannot be started. The child ends with
// _exit, so it runs no exit handlers of this process (no warning summary, no
// pool report, no flush of the parent's buffered output).
bool runIsolated(const std::function<void(std::string& out)>& produce, std::size_t memoryLimit,
                 std::string& out, std::string& error);
