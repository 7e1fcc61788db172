// Program and settings directories, the single-instance lock, and bounded reads of regular files.
#include "platform/system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int g_lockFd = -1;  // held open for the life of the process

std::string WithSlash(std::string d) {
  if (!d.empty() && d.back() != '/') d += '/';
  return d;
}

// mkdir -p for one path; true when it exists as a directory afterwards.
bool MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ProgramDirectory() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

// $variable when it is an absolute path, else $HOME/fallback; then quavelle/ in it, made on demand.
static std::string XdgDirectory(const char* variable, const char* fallback) {
  const char* xdg = std::getenv(variable);
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    base = std::string(home) + "/" + fallback;
  }
  std::string dir = WithSlash(base) + "quavelle";
  return MakeDirs(dir) ? WithSlash(dir) : std::string();
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SettingsDirectory() { return XdgDirectory("XDG_CONFIG_HOME", ".config"); }

std::string StateDirectory() { return XdgDirectory("XDG_STATE_HOME", ".local/state"); }

// The runtime directory first; where it is missing or refuses the file, the settings directory.
int AcquireInstanceLock() {
  if (g_lockFd >= 0) return 1;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  std::string dirs[2];
  if (run && *run == '/' && stat(run, &st) == 0 && S_ISDIR(st.st_mode)) dirs[0] = WithSlash(run);
  dirs[1] = SettingsDirectory();
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    int fd = open((dir + "quavelle.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      close(fd);
      return err == EWOULDBLOCK ? 0 : -1;
    }
    g_lockFd = fd;
    return 1;
  }
  return -1;
}

// stat before open, so that a device is never opened at all (opening one can have effects of its
// own); the descriptor is checked again in case something else took the name in between.
int OpenRegularFile(const std::string& path, int* reason) {
  int why = 0;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    why = errno;
  } else if (!S_ISREG(st.st_mode)) {
    why = kFileNotRegular;
  } else {
    int fd;
    do fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      why = errno;
    } else if (fstat(fd, &st) != 0) {
      why = errno;
      close(fd);
    } else if (!S_ISREG(st.st_mode)) {
      why = kFileNotRegular;
      close(fd);
    } else {
      // Reads of a regular file wait for the disk as usual.
      int flags = fcntl(fd, F_GETFL);
      if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      return fd;
    }
  }
  if (reason) *reason = why;
  return -1;
}

int ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, int* reason) {
  text.clear();
  int fd = OpenRegularFile(path, reason);
  if (fd < 0) return -1;
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    // One byte beyond the bound tells a longer file from one of exactly maxBytes.
    std::size_t room = maxBytes - text.size();
    std::size_t want = room >= kChunk ? kChunk : room + 1;
    std::size_t had = text.size();
    text.resize(had + want);
    ssize_t n = read(fd, text.data() + had, want);
    text.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (reason) *reason = errno;
      close(fd);
      text.clear();
      return -1;
    }
    if (n == 0) break;
    if (text.size() > maxBytes) {
      text.resize(maxBytes);
      close(fd);
      return kFileCut;
    }
  }
  close(fd);
  return kFileWhole;
}

std::string FileReasonText(int reason) {
  switch (reason) {
    case 0: return "";
    case kFileNotRegular: return "Not a regular file";
    case kFileTooLarge: return "Too large to be read";
    default: return reason > 0 ? std::strerror(reason) : "Unknown reason";
  }
}

int WriteSmallFile(const std::string& path, const std::string& text) {
  std::string target = path;
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  // Made new (O_EXCL), so nothing left at the temporary's name is ever opened or written through.
  std::string temp = target + ".new";
  unlink(temp.c_str());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  for (std::size_t done = 0; done < text.size() && !error;) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR) error = errno;
  }
  if (!error && fsync(fd) != 0) error = errno;  // on disk before it replaces the old file
  if (close(fd) != 0 && !error && errno != EINTR) error = errno;
  if (!error && rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error) unlink(temp.c_str());
  return error;
}

void* LoadSharedLibrary(const std::string& path, std::string* error) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    const char* why = dlerror();
    *error = why ? why : path + ": cannot be loaded";
  }
  return library;
}

void* SharedLibrarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

std::string SharedLibraryFile(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}
