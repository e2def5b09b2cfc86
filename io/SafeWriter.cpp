#include "io/SafeWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <vector>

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

// The temporary file: without a name while it is written where the file
// system allows that (a killed process then leaves nothing behind), named
// only for the rename; otherwise named from the start.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : target_(target) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool create(std::string& error) {
    if (access("/proc/self/fd", X_OK) == 0) {
      fd_ = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ >= 0) return true;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(error);
    }
    std::string pattern = target_ + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return fail(error);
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
    name_.clear();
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
  // Links the unnamed file under a fresh name next to the target.
  bool giveName(std::string& error) {
    char fdPath[64];
    std::snprintf(fdPath, sizeof fdPath, "/proc/self/fd/%d", fd_);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, ".%06x", (unsigned(getpid()) * 2654435761u + counter++) & 0xffffff);
      std::string name = target_ + suffix;
      if (linkat(AT_FDCWD, fdPath, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = name;
        return true;
      }
      if (errno != EEXIST) return fail(error);
    }
    return fail(error);
  }

  std::string target_;
  std::string name_;  // empty while the file has no name
  int fd_ = -1;
};

}  // namespace

bool writeFileSafely(const char* name, const std::function<bool(std::ostream&)>& write, std::string& error) {
  error.clear();
  Target target;
  if (!findTarget(name, target, error)) return false;
  TemporaryFile temp(target.path);
  if (!temp.create(error)) return false;

  KeptErrorBuffer buffer(temp.fd());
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

  if (target.exists) {
    // As writing in place would: same owner where the process may set it
    // (root), same permission bits.
    if (target.info.st_uid != geteuid() || target.info.st_gid != getegid()) {
      if (fchown(temp.fd(), target.info.st_uid, target.info.st_gid) != 0) {
        // Not permitted for an ordinary user: the file becomes the writer's.
      }
    }
    if (fchmod(temp.fd(), target.info.st_mode & 07777) != 0) {
      error = std::strerror(errno);
      return false;
    }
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
