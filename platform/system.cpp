// Program and settings directories, and the single-instance lock.
#include "platform/system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

std::string SettingsDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    base = std::string(home) + "/.config";
  }
  std::string dir = WithSlash(base) + "quavelle";
  return MakeDirs(dir) ? WithSlash(dir) : std::string();
}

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
