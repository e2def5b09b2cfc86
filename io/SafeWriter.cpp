#include "io/SafeWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <vector>

bool safeWriterUnnamedTemporaries = true;

namespace {

// A stream buffer over a file descriptor that never fails its stream: the
// first write error is kept and everything after it is dropped, so the error
// is seen once, at the end, however many records follow it.
class KeptErrorBuffer : public std::streambuf {
 public:
  explicit KeptErrorBuffer(int fd) : fd_(fd), buffer_(size_t(1) << 16) { resetPut(); }
  // Writes out what is buffered; the first error of all writes, or 0.
  int drain() {
    const char* p = pbase();
    size_t left = size_t(pptr() - pbase());
    while (error_ == 0 && left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      p += n;
      left -= size_t(n);
    }
    resetPut();
    return error_;
  }

 protected:
  int_type overflow(int_type c) override {
    drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    drain();
    return 0;
  }

 private:
  void resetPut() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// The permissions a newly created file gets under the current umask.
mode_t newFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the text goes: the name itself, or the end of the links it names.
struct Target {
  std::string path;
  bool exists = false;
  struct stat info {};
};

const char* refusedKind(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISFIFO(mode)) return "it is a FIFO";
  if (S_ISSOCK(mode)) return "it is a socket";
  if (!S_ISREG(mode)) return "it is not a regular file";
  return nullptr;
}

bool findTarget(const char* name, Target& target, std::string& error) {
  struct stat own;
  if (lstat(name, &own) != 0) {
    if (errno != ENOENT) {
      error = std::strerror(errno);
      return false;
    }
    target.path = name;  // a new file; a missing folder shows when it is made
    return true;
  }
  target.exists = true;
  target.path = name;
  target.info = own;
  if (S_ISLNK(own.st_mode)) {
    if (stat(name, &target.info) != 0) {
      error = errno == ENOENT ? "it is a link that leads nowhere"
              : errno == ELOOP ? "it is a link in a loop"
                               : std::strerror(errno);
      return false;
    }
    char* real = realpath(name, nullptr);
    if (!real) {
      error = std::strerror(errno);
      return false;
    }
    target.path = real;
    std::free(real);
  }
  if (const char* kind = refusedKind(target.info.st_mode)) {
    error = kind;
    return false;
  }
  // Root may write anything, so the bits themselves decide: a file that
  // nobody may write is not replaced.
  if ((target.info.st_mode & 0222) == 0) {
    error = "it is read-only";
    return false;
  }
  if (access(target.path.c_str(), W_OK) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// The descriptor a name stands for when it is "-" (standard output) or
// names, itself or through links, an open descriptor of this process
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N);
// -1 for any other name.
int descriptorNamed(const char* name) {
  if (std::strcmp(name, "-") == 0) return STDOUT_FILENO;
  const std::string ownFolder = "/proc/" + std::to_string(getpid()) + "/fd/";
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    if (path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), ownFolder}) {
      if (path.compare(0, folder.size(), folder) != 0) continue;
      const std::string number = path.substr(folder.size());
      if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
        return -1;
      return std::atoi(number.c_str());
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
    std::vector<char> link(PATH_MAX + 1);
    ssize_t n = readlink(path.c_str(), link.data(), link.size() - 1);
    if (n <= 0) return -1;
    std::string next(link.data(), size_t(n));
    path = next[0] == '/' ? next : folderOf(path) + "/" + next;
  }
  return -1;
}

// Copies the extended attributes of the file at from (POSIX ACLs among
// them) to the descriptor to. An attribute that cannot be copied is a
// warning line: the text is written all the same.
void copyExtendedAttributes(const std::string& from, int to, const char* shownName) {
  ssize_t size = listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(size_t(size) + 1);
  size = listxattr(from.c_str(), names.data(), names.size() - 1);
  if (size <= 0) return;
  std::vector<char> value, present;
  for (const char* key = names.data(); key < names.data() + size; key += std::strlen(key) + 1) {
    ssize_t length = getxattr(from.c_str(), key, nullptr, 0);
    if (length >= 0) {
      value.resize(size_t(length) + 1);
      length = getxattr(from.c_str(), key, value.data(), value.size());
    }
    // One the new file has already (a security label given to every new
    // file) needs no copy, which might not be permitted.
    present.resize(value.size() + 1);
    if (length >= 0 && fgetxattr(to, key, present.data(), present.size()) == length &&
        std::equal(value.begin(), value.begin() + length, present.begin()))
      continue;
    if (length < 0 || fsetxattr(to, key, value.data(), size_t(length), 0) != 0)
      std::cerr << "Warning: " << shownName << ": the attribute " << key << " is not kept ("
                << std::strerror(errno) << ")\n";
  }
}

// Runs write once on a stream over fd; the first error of the descriptor
// or of the text, as writeFileSafely reports it.
bool writeThrough(int fd, const std::function<bool(std::ostream&)>& write, std::string& error) {
  KeptErrorBuffer buffer(fd);
  std::ostream os(&buffer);
  bool produced = write(os);
  os.flush();
  if (int e = buffer.drain()) {
    error = std::strerror(e);
    return false;
  }
  if (!produced || !os) {
    error = "the text could not be produced";
    return false;
  }
  return true;
}

// Writes straight to an open descriptor: a pipe or a terminal gets the text
// as it comes, a file opened for appending keeps what it held.
bool writeToDescriptor(int fd, const std::function<bool(std::ostream&)>& write, std::string& error) {
  if (fcntl(fd, F_GETFL) < 0) {
    error = std::strerror(errno);
    return false;
  }
  return writeThrough(fd, write, error);
}

// The name of the temporary file that exists while a write runs, for the
// signal handlers; empty when there is none.
char pendingName[PATH_MAX + 1];
volatile std::sig_atomic_t pendingNamed = 0;

void setPendingName(const std::string& name) {
  pendingNamed = 0;
  std::snprintf(pendingName, sizeof pendingName, "%s", name.c_str());
  pendingNamed = name.size() < sizeof pendingName;
}

// A hidden name beside the target that a person recognises,
// ".NAME.tmp-" and six random characters, with NAME shortened (at a
// character boundary) so that it fits the folder's limit on name length.
std::string temporaryPattern(const std::string& target) {
  const std::string folder = folderOf(target);
  size_t slash = target.rfind('/');
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const size_t extra = std::strlen("..tmp-XXXXXX");
  const size_t room = size_t(limit) > extra ? size_t(limit) - extra : 0;
  if (base.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xc0) == 0x80) --cut;
    base.resize(cut);
  }
  std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  return prefix + "." + base + ".tmp-XXXXXX";
}

// The temporary file: without a name while it is written where the file
// system allows that (a killed process then leaves nothing behind), named
// only for the rename; otherwise named from the start, and removed by the
// signal handlers of TerminationGuard when the write is interrupted.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : target_(target) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) forgetName(true);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool create(std::string& error) {
    if (safeWriterUnnamedTemporaries && access("/proc/self/fd", X_OK) == 0) {
      fd_ = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ >= 0) return true;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(error);
    }
    std::string pattern = temporaryPattern(target_);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The name is known to the handlers before the file exists, so that no
    // moment leaves a file they would not remove.
    setPendingName(pattern);
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
      pendingNamed = 0;
      return fail(error);
    }
    setPendingName(name.data());
    name_ = name.data();
    return true;
  }
  int fd() const { return fd_; }

  // Flushes the file to the disk and puts it in the target's place.
  bool replaceTarget(std::string& error) {
    if (fsync(fd_) != 0) return fail(error);
    if (name_.empty() && !giveName(error)) return false;
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return fail(error);
    if (std::rename(name_.c_str(), target_.c_str()) != 0) return fail(error);
    forgetName(false);
    // The rename itself reaches the disk with the folder.
    int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      ::close(folder);
    }
    return true;
  }

 private:
  bool fail(std::string& error) const {
    error = std::strerror(errno);
    return false;
  }
  void forgetName(bool remove) {
    pendingNamed = 0;
    if (remove) ::unlink(name_.c_str());
    name_.clear();
  }
  // Links the unnamed file under a fresh name next to the target.
  bool giveName(std::string& error) {
    char fdPath[64];
    std::snprintf(fdPath, sizeof fdPath, "/proc/self/fd/%d", fd_);
    const std::string pattern = temporaryPattern(target_);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, "%06x", (unsigned(getpid()) * 2654435761u + counter++) & 0xffffff);
      std::string name = pattern.substr(0, pattern.size() - 6) + suffix;
      setPendingName(name);
      if (linkat(AT_FDCWD, fdPath, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = name;
        return true;
      }
      pendingNamed = 0;
      if (errno != EEXIST) return fail(error);
    }
    return fail(error);
  }

  std::string target_;
  std::string name_;  // empty while the file has no name
  int fd_ = -1;
};

// While a write runs: SIGINT, SIGTERM and SIGHUP remove the temporary file
// before they end the process as they would have; SIGXFSZ and SIGPIPE are
// ignored, so that a file size limit or a closed pipe fails the write with
// its error (EFBIG, EPIPE) instead of killing the process without a word.
class TerminationGuard {
 public:
  TerminationGuard() {
    for (int i = 0; i < kHandled; ++i) {
      struct sigaction action {};
      action.sa_handler = removePendingAndReraise;
      sigemptyset(&action.sa_mask);
      sigaction(kHandledSignals[i], nullptr, &saved_[i]);
      // A signal the program ignores stays ignored: the write goes on.
      installed_[i] = saved_[i].sa_handler != SIG_IGN;
      if (installed_[i]) sigaction(kHandledSignals[i], &action, nullptr);
      previous_[i] = saved_[i];
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &savedFileSize_);
    sigaction(SIGPIPE, &ignore, &savedPipe_);
  }
  ~TerminationGuard() {
    for (int i = 0; i < kHandled; ++i)
      if (installed_[i]) sigaction(kHandledSignals[i], &saved_[i], nullptr);
    sigaction(SIGXFSZ, &savedFileSize_, nullptr);
    sigaction(SIGPIPE, &savedPipe_, nullptr);
  }
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;

 private:
  static constexpr int kHandled = 3;
  static constexpr int kHandledSignals[kHandled] = {SIGINT, SIGTERM, SIGHUP};
  // The dispositions before the write, for the handler to hand the signal on.
  static struct sigaction previous_[kHandled];

  static void removePendingAndReraise(int sig) {
    if (pendingNamed) ::unlink(pendingName);
    pendingNamed = 0;
    for (int i = 0; i < kHandled; ++i)
      if (kHandledSignals[i] == sig) sigaction(sig, &previous_[i], nullptr);
    raise(sig);
  }

  struct sigaction saved_[kHandled] {};
  bool installed_[kHandled] = {};
  struct sigaction savedFileSize_ {}, savedPipe_ {};
};

constexpr int TerminationGuard::kHandledSignals[];
struct sigaction TerminationGuard::previous_[TerminationGuard::kHandled];

}  // namespace

bool writeFileSafely(const char* name, const std::function<bool(std::ostream&)>& write, std::string& error) {
  error.clear();
  TerminationGuard guard;
  const int stream = descriptorNamed(name);
  if (stream >= 0) return writeToDescriptor(stream, write, error);
  Target target;
  if (!findTarget(name, target, error)) return false;
  TemporaryFile temp(target.path);
  if (!temp.create(error)) return false;
  if (!writeThrough(temp.fd(), write, error)) return false;

  if (target.exists) {
    // As writing in place would: same owner where the process may set it
    // (root), same permission bits, same extended attributes and ACLs.
    if (target.info.st_uid != geteuid() || target.info.st_gid != getegid()) {
      if (fchown(temp.fd(), target.info.st_uid, target.info.st_gid) != 0) {
        // Not permitted for an ordinary user: the file becomes the writer's.
      }
    }
    if (fchmod(temp.fd(), target.info.st_mode & 07777) != 0) {
      error = std::strerror(errno);
      return false;
    }
    copyExtendedAttributes(target.path, temp.fd(), name);
  } else if (fchmod(temp.fd(), newFileMode()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return temp.replaceTarget(error);
}

bool writeFileSafely(const char* name, const std::function<bool(std::ostream&)>& write) {
  std::string error;
  if (writeFileSafely(name, write, error)) return true;
  std::cerr << "Cannot write " << name << ": " << error << '\n';
  return false;
}
