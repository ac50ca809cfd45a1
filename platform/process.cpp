/*
 * Starts child processes and collects their exit statuses. Binaries are forked and executed
 * directly and waited for before the call returns; a shell command line is spawned with a pipe on
 * its standard input and left running. Its caller owns the returned Command and must pass it to
 * finish_command, which closes the pipe and reaps the process.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>

extern char** environ;

namespace tessera {

namespace {

// The pointers borrow from path and args, which must outlive the result. Callers build it before
// fork, so the child allocates nothing.
std::vector<char*> argv_of(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal gives -1 here, whereas finish_command tells which signal it was.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string own_directory() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  // readlink adds no terminating zero, so the length comes from n.
  std::string path(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  // "/opt/bin/x" gives "/opt/bin"; "/x" has its slash at 0 and keeps it, giving "/".
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

int run_binary(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv = argv_of(path, args);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  return wait_for(pid);
}

std::optional<std::string> output_of(const std::string& path, const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  std::vector<char*> argv = argv_of(path, args);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  // Read to the end before waiting: a child that fills the pipe would block, and never exit, if
  // nobody read.
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  if (wait_for(pid) != 0) return std::nullopt;
  return out;
}

bool is_runnable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<Command> start_command(const std::string& command_line) {
  int fds[2];
  // Close-on-exec from the start, since another child holding the write end would keep this
  // command from seeing the end of its input.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The read end becomes the command's standard input (dup2 clears its
  // close-on-exec flag); the write end closes on exec.
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // An ignored signal stays ignored across exec, and HostPrinterPort::open ignores SIGPIPE, so the
  // command gets the default action back explicitly.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", command_line.c_str(), nullptr};
  pid_t pid = -1;
  // Success means only that the shell started; an unknown command shows up later as status 127
  // from finish_command.
  const int failed =
      ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (failed != 0) {
    ::close(fds[1]);
    return std::nullopt;
  }
  return Command{pid, fds[1]};
}

int finish_command(Command& command) {
  // Must come before the wait: a command reading to the end of its input would otherwise never
  // exit.
  if (command.input >= 0) ::close(command.input);
  command.input = -1;
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(command.pid, &status, 0)) < 0 && errno == EINTR) {
  }
  command.pid = -1;
  if (r < 0) return -1;
  // SIGKILL, number 9, gives 137, as a shell reports it.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tessera
