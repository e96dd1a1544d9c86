// The files lumar-cli writes, case by case against the real program: mode bits, owners,
// links, a file named twice, folders that cannot be written or are full, signals while a
// file is being replaced, and an input that shrinks while it is read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "temp_folder.h"
#include "text/code_pages.h"
#include "text/windows1251.h"

namespace lumar::cli {
namespace {

using test::TempFolder;

// No account needs to have these numbers, since chown takes bare ids. The cases that use them set
// needs_root, because an ordinary user cannot give a file away.
constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 8765;

// Each character here is one byte in both KOI8-R and Windows-1251, so a copy takes 144 bytes in
// either and a conversion between them keeps the size. The closing line break lets copies be
// joined into longer texts of whole lines.
const std::string kProse =
    "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация "
    "южных губерний даст мощный толчок подъёму сельского хозяйства.\n";

std::string Koi8Prose() {
  return ConvertText(Utf8ToWindows1251(kProse), kWindows, kKoi8);
}
std::string WindowsProse() {
  return Utf8ToWindows1251(kProse);
}

// A file that cannot be opened gives a marker and not an empty string, so a lost file can't pass
// for an emptied one.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), {}};
}

// lstat describes a link itself, where stat would describe its target. The file type bits stay in
// the result for S_ISLNK, and 0 on failure matches no type.
mode_t LinkMode(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// Hidden names such as .stderr count too, but not the contents of subfolders.
std::size_t NamesIn(const std::string& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

bool IsRoot() {
  return ::geteuid() == 0;
}

struct Outcome {
  // It is 127 when the program could not be started at all.
  int status = -1;  // the exit status, or -1 when a signal ended the program
  int signal = 0;
  std::string err;
};

// The real program, started so that a test can wait for it and signal it.
class Program {
 public:
  // The parent returns at once with the child's pid. The child never leaves this constructor: it
  // either becomes the program or ends at _exit.
  Program(const std::vector<std::string>& args, const std::string& err_file) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int null = ::open("/dev/null", O_RDWR);
    // Truncated on opening, so that repeated runs in one folder don't show the messages of an
    // earlier run.
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // The pointers refer to the strings in args, which live until execv replaces the process.
    // execv needs the null pointer at the end to find where the list stops.
    std::vector<char*> argv{const_cast<char*>(LUMAR_CLI_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(LUMAR_CLI_PATH, argv.data());
    // Reached only when execv failed. exit would run the test program's own exit handlers in the
    // child and flush its copied output buffers a second time.
    _exit(127);
  }
  // Send it before Wait: until the child is reaped its pid can't pass to another process, so a
  // signal that comes after the program's end does no harm.
  void Signal(int number) const { ::kill(pid_, number); }
  // Call it once for a Program, as waitpid reaps the child. The error text is read only after
  // that, when the program can add no more to it.
  Outcome Wait(const std::string& err_file) const {
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    Outcome o;
    if (WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) o.signal = WTERMSIG(raw);
    o.err = ReadBytes(err_file);
    return o;
  }

 private:
  pid_t pid_ = -1;
};

// The error file lies in the test's own folder, so a count of names there includes it.
Outcome RunCli(const TempFolder& folder, const std::vector<std::string>& args) {
  const std::string err = folder / ".stderr";
  return Program(args, err).Wait(err);
}

// A tmpfs of its own inside the test's folder: small enough to fill, or read-only.
class SmallFileSystem {
 public:
  // Without root, or when the mount fails, mounted() stays false and the test is expected to skip.
  SmallFileSystem(const std::string& at, const char* options) : at_(at) {
    ::mkdir(at.c_str(), 0755);
    mounted_ = IsRoot() && ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
  }
  // Declare the object after its TempFolder, so that it is destroyed first and the mount is gone
  // before the folder. MNT_DETACH takes the mount out of the tree even when something still uses
  // it.
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // A remount changes the file system in place and keeps its files, so the input can be written
  // first and then locked.
  bool MakeReadOnly() {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string at_;
  bool mounted_ = false;
};

// One case: it prepares the folder and gives the arguments, then checks what is there.
struct FileCase {
  // It becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  bool needs_root;
  std::function<std::vector<std::string>(TempFolder&)> prepare;
  // The exit status expected: 0 for a conversion done, 1 for a stop, 2 for a refusal or an error.
  int status;
  std::function<void(TempFolder&, const Outcome&)> check;
};

// The mode is set after the write because writing as an ordinary user can clear the setuid bit,
// and because chmod, unlike file creation, ignores the umask.
std::vector<std::string> InPlaceWithMode(TempFolder& f, mode_t mode) {
  const std::string file = f.Write("doc.txt", Koi8Prose());
  ::chmod(file.c_str(), mode);
  return {"-i", "-f", "koi8-r", "-t", "windows-1251", file};
}

void ConvertedWithMode(TempFolder& f, mode_t mode) {
  EXPECT_EQ(ReadBytes(f / "doc.txt"), WindowsProse());
  EXPECT_EQ(LinkMode(f / "doc.txt") & 07777, mode);
  EXPECT_EQ(NamesIn(f.path()), 2u);  // doc.txt and .stderr: no temporary file
}

const FileCase kFileCases[] = {
    {"InPlaceKeepsTheSetuidBit", false, [](TempFolder& f) { return InPlaceWithMode(f, 04755); }, 0,
     [](TempFolder& f, const Outcome&) { ConvertedWithMode(f, 04755); }},
    {"InPlaceKeepsTheSetgidBit", false, [](TempFolder& f) { return InPlaceWithMode(f, 02775); }, 0,
     [](TempFolder& f, const Outcome&) { ConvertedWithMode(f, 02775); }},
    {"InPlaceKeepsAReadOnlyMode", false, [](TempFolder& f) { return InPlaceWithMode(f, 0444); }, 0,
     [](TempFolder& f, const Outcome&) { ConvertedWithMode(f, 0444); }},
    {"InPlaceKeepsTheOwnerAndThenTheSpecialBits", true,
     [](TempFolder& f) {
       // The 0644 is only a start. chown clears the setuid and setgid bits of an executable file,
       // so the final 06750 has to be set after it.
       auto args = InPlaceWithMode(f, 0644);
       ::chown((f / "doc.txt").c_str(), kOtherUser, kOtherGroup);
       ::chmod((f / "doc.txt").c_str(), 06750);
       return args;
     },
     0,
     [](TempFolder& f, const Outcome&) {
       // The program meets the same trap: if it set the mode before the owner, 06750 would come
       // out as 0750.
       ConvertedWithMode(f, 06750);
       struct stat info {};
       ASSERT_EQ(::stat((f / "doc.txt").c_str(), &info), 0);
       EXPECT_EQ(info.st_uid, kOtherUser);
       EXPECT_EQ(info.st_gid, kOtherGroup);
     }},
    {"OutputThroughALinkWritesItsTarget", false,
     [](TempFolder& f) {
       const std::string in = f.Write("in.txt", Koi8Prose());
       f.Write("real.txt", "old");
       ::symlink("real.txt", (f / "out.txt").c_str());
       return std::vector<std::string>{"-f", "koi8", "-t", "windows", "-o", f / "out.txt", in};
     },
     0,
     [](TempFolder& f, const Outcome&) {
       EXPECT_EQ(ReadBytes(f / "real.txt"), WindowsProse());
       // Had the new file been renamed onto out.txt itself, a regular file would stand here and
       // real.txt would still say "old".
       EXPECT_TRUE(S_ISLNK(LinkMode(f / "out.txt")));
     }},
    {"InPlaceThroughALinkReplacesItsTarget", false,
     [](TempFolder& f) {
       f.Write("real.txt", Koi8Prose());
       ::symlink("real.txt", (f / "link.txt").c_str());
       return std::vector<std::string>{"-i", "-f", "koi8", "-t", "windows", f / "link.txt"};
     },
     0,
     [](TempFolder& f, const Outcome&) {
       EXPECT_EQ(ReadBytes(f / "real.txt"), WindowsProse());
       EXPECT_TRUE(S_ISLNK(LinkMode(f / "link.txt")));
     }},
    {"OutputOntoADanglingLinkIsRefused", false,
     [](TempFolder& f) {
       const std::string in = f.Write("in.txt", Koi8Prose());
       ::symlink("gone.txt", (f / "out.txt").c_str());
       return std::vector<std::string>{"-f", "koi8", "-o", f / "out.txt", in};
     },
     2,
     [](TempFolder& f, const Outcome& o) {
       EXPECT_TRUE(S_ISLNK(LinkMode(f / "out.txt")));
       // Opening the link for writing with O_CREAT would have created gone.txt through it.
       EXPECT_EQ(ReadBytes(f / "gone.txt"), "<missing>");
       EXPECT_NE(o.err.find("does not exist"), std::string::npos) << o.err;
     }},
    {"OutputThroughALinkPlantedInASharedFolderIsRefused", true,
     [](TempFolder& f) {
       // The link stands in a sticky folder that everyone can write to, and belongs neither to the
       // folder's owner nor to the user running the program. lchown changes the link, where chown
       // would change mine.txt.
       const std::string in = f.Write("in.txt", Koi8Prose());
       f.Write("mine.txt", "precious");
       ::mkdir((f / "tmp").c_str(), 0755);
       ::chmod((f / "tmp").c_str(), 01777);
       ::symlink((f / "mine.txt").c_str(), (f / "tmp/out.txt").c_str());
       ::lchown((f / "tmp/out.txt").c_str(), kOtherUser, kOtherGroup);
       return std::vector<std::string>{"-f", "koi8", "-o", f / "tmp/out.txt", in};
     },
     2,
     [](TempFolder& f, const Outcome& o) {
       EXPECT_EQ(ReadBytes(f / "mine.txt"), "precious");
       EXPECT_NE(o.err.find("belongs to another user"), std::string::npos) << o.err;
     }},
    {"AFileNamedTwiceIsConvertedOnce", false,
     [](TempFolder& f) {
       // One file goes in under three names: plain, with a "." in the path, and through a link. A
       // second pass would garble it: the letter а is C1 in KOI8-R and becomes E0, which read as
       // KOI8-R again is Ю and would become DE.
       const std::string file = f.Write("doc.txt", Koi8Prose());
       ::symlink("doc.txt", (f / "alias.txt").c_str());
       return std::vector<std::string>{"-i",
                                       "-f",
                                       "koi8",
                                       "-t",
                                       "windows",
                                       file,
                                       (f.path() / "." / "doc.txt").string(),
                                       f / "alias.txt"};
     },
     0, [](TempFolder& f, const Outcome&) { EXPECT_EQ(ReadBytes(f / "doc.txt"), WindowsProse()); }},
    // Stop pressed before any reading was confirmed, as a Ctrl-C during detection does.
    {"AStopBeforeAConfirmedReadingLeavesTheFileAlone", false,
     [](TempFolder& f) {
       // Without -f the encoding has to be detected, and zero seconds leave no time for that.
       return std::vector<std::string>{"-i", "--max-seconds", "0", f.Write("doc.txt", Koi8Prose())};
     },
     1,
     [](TempFolder& f, const Outcome& o) {
       EXPECT_EQ(ReadBytes(f / "doc.txt"), Koi8Prose());
       EXPECT_NE(o.err.find("the file is left as it was"), std::string::npos) << o.err;
       EXPECT_EQ(NamesIn(f.path()), 2u);
     }},
    {"AFolderAsInputIsAnError", false,
     [](TempFolder& f) {
       ::mkdir((f / "sub").c_str(), 0755);
       return std::vector<std::string>{"-f", "koi8", f / "sub"};
     },
     2,
     [](TempFolder&, const Outcome& o) {
       EXPECT_NE(o.err.find("folder"), std::string::npos) << o.err;
     }},
};

class CliFileCases : public testing::TestWithParam<FileCase> {};

TEST_P(CliFileCases, LeaveTheFilesAsTheyShouldBe) {
  const FileCase& c = GetParam();
  if (c.needs_root && !IsRoot()) GTEST_SKIP() << "needs root";
  TempFolder folder;
  // The folder must be ready before the program starts, so prepare runs first and its arguments
  // are kept.
  const std::vector<std::string> args = c.prepare(folder);
  const Outcome o = RunCli(folder, args);
  EXPECT_EQ(o.signal, 0);
  // These are EXPECTs so that check still runs after a wrong status and shows what became of the
  // files.
  EXPECT_EQ(o.status, c.status) << o.err;
  c.check(folder, o);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFileCases, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& p) {
                           return std::string(p.param.name);
                         });

struct FolderCase {
  const char* name;
  const char* options;
  bool read_only;
  // A lower bound: whole copies of the prose are added until it is reached, so 1000 gives 7
  // copies, or 1008 bytes.
  std::size_t input_size;
};

class CliFolders : public testing::TestWithParam<FolderCase> {};

// A folder that cannot take the new file: exit 2, the file whole, nothing left beside it.
TEST_P(CliFolders, ThatCannotTakeTheFileLeaveItWhole) {
  const FolderCase& c = GetParam();
  TempFolder folder;
  // The small file system is mounted one level down, which leaves .stderr in a folder that can
  // still be written.
  const std::string mount_point = folder / "fs";
  SmallFileSystem fs(mount_point, c.options);
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  std::string text;
  while (text.size() < c.input_size) text += Koi8Prose();
  // The braces around the stream close it at once. That flushes the last bytes before the program
  // reads them, and a remount to read-only fails while a file is open for writing.
  const std::string file = mount_point + "/doc.txt";
  { std::ofstream(file, std::ios::binary) << text; }
  if (c.read_only) {
    ASSERT_TRUE(fs.MakeReadOnly());
  }
  const Outcome o = RunCli(folder, {"-i", "-f", "koi8", "-t", "utf-8", file});
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.err.find("the file is left as it was"), std::string::npos) << o.err;
  EXPECT_EQ(ReadBytes(file), text);
  // Only doc.txt may remain, so a new file that ran out of room halfway has to be removed.
  EXPECT_EQ(NamesIn(mount_point), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFolders,
                         testing::Values(FolderCase{"ReadOnly", "size=1m", true, 1000},
                                         // UTF-8 takes twice the room: it cannot fit.
                                         FolderCase{"Full", "size=256k", false, 150000}),
                         [](const testing::TestParamInfo<FolderCase>& p) {
                           return std::string(p.param.name);
                         });

// Waits until a name appears in the folder or the time is up.
class FolderWatch {
 public:
  // Create the watch before starting the program. Events queue from then on, so a name made before
  // WaitForCreation is called is not missed.
  explicit FolderWatch(const std::string& folder) {
    fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
  }
  ~FolderWatch() { ::close(fd_); }
  // The event is not read, so after one success later calls return true at once.
  bool WaitForCreation(int timeout_ms) const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, timeout_ms) == 1;
  }

 private:
  int fd_ = -1;
};

class CliSignals : public testing::TestWithParam<int> {};

// Told to end while it replaces a file, the program ends by that signal, the temporary
// file goes, and the file is either as it was or wholly converted.
TEST_P(CliSignals, EndTheProgramWithoutATemporaryFileLeft) {
  TempFolder folder;
  // A folder apart from .stderr, whose creation would otherwise look like the temporary file.
  const std::string work = folder / "work";
  ::mkdir(work.c_str(), 0755);
  std::string text;
  const std::string line = Koi8Prose();
  // 64 MiB make the replacement last long enough for a signal to land in the middle of it.
  text.reserve(64u << 20);
  while (text.size() < (64u << 20)) text += line;
  const std::string file = work + "/big.txt";
  { std::ofstream(file, std::ios::binary) << text; }
  // Both encodings take 144 bytes a line, so this loop adds as many lines as the one above and the
  // two texts match line for line.
  std::string converted;
  const std::string windows_line = WindowsProse();
  while (converted.size() < text.size()) converted += windows_line;

  // It starts after big.txt was written, so that the file's own creation does not count, and
  // before the program runs.
  FolderWatch watch(work);
  const std::string err = folder / ".stderr";
  Program program({"-i", "-f", "koi8", "-t", "windows", file}, err);
  const bool temp_seen = watch.WaitForCreation(120000);
  program.Signal(GetParam());
  const Outcome o = program.Wait(err);
  // The program may finish between the sighting and the signal, so both endings are accepted. If
  // no name was seen in time, only the files are checked.
  if (temp_seen && o.signal == 0) {
    EXPECT_EQ(o.status, 0) << o.err;  // it finished before the signal came
  } else if (temp_seen) {
    EXPECT_EQ(o.signal, GetParam()) << o.err;
  }
  EXPECT_EQ(NamesIn(work), 1u);
  const std::string after = ReadBytes(file);
  // Compared inside EXPECT_TRUE so that a failure prints a size and not two texts of 64 MiB.
  EXPECT_TRUE(after == text || after == converted) << after.size();
}

INSTANTIATE_TEST_SUITE_P(Cases, CliSignals, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& p) {
                           // The names come out as TERM, HUP and INT.
                           return std::string(sigabbrev_np(p.param));
                         });

// An input cut short while it is read: a clear error or a whole reading, never a crash.
TEST(CliShrinkingInput, IsAnErrorNotACrash) {
  TempFolder folder;
  std::string text;
  while (text.size() < (32u << 20)) text += Koi8Prose();
  const std::string file = folder.Write("shrinking.txt", text);
  std::atomic<bool> done{false};
  // Growing a file back restores its size but not its bytes: after the first cut all past 1048576
  // reads as zeros. The thread holds file, text and done by reference, so it must be joined before
  // they go.
  std::thread cutter([&] {
    while (!done.load()) {
      ::truncate(file.c_str(), 1 << 20);
      ::truncate(file.c_str(), static_cast<off_t>(text.size()));
    }
  });
  int errors = 0;
  // Use no ASSERT in this loop: it would return with the thread still joinable, and destroying
  // such a thread ends the whole test program.
  for (int run = 0; run < 5; ++run) {
    const Outcome o = RunCli(folder, {"-f", "koi8", "-t", "windows", file});
    EXPECT_EQ(o.signal, 0) << o.err;  // SIGBUS was how a mapped input ended
    EXPECT_TRUE(o.status == 0 || o.status == 2) << o.status << " " << o.err;
    if (o.status == 2) {
      ++errors;
      // Cut and grown back, the file holds zeros for a moment: a NUL is refused as well.
      EXPECT_TRUE(o.err.find("became shorter while it was read") != std::string::npos ||
                  o.err.find("holds a NUL byte") != std::string::npos)
          << o.err;
    }
  }
  done = true;
  cutter.join();
  // Timing decides how many runs fail, so the number is only reported and not checked.
  RecordProperty("errors", errors);
}

}  // namespace
}  // namespace lumar::cli
