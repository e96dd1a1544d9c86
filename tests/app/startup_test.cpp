// The real program started twice: the second start hands over and ends at once with exit
// code 0, touching no setting; "DEBUG" lets two run; a socket left by a crashed instance
// does not stop the next start; SIGTERM ends the program with the last folders saved.

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/single_instance.h"
#include "app_test_support.h"
#include "engine/exit_status.h"
#include "settings/registry_file_store.h"

using lumar::SingleInstance;
using lumar::test::ReadBytes;
using lumar::test::WriteBytes;

namespace {

QString ProgramPath() {
  return QDir(QCoreApplication::applicationDirPath())
      .absoluteFilePath(QStringLiteral("../../app/lumar"));
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::vector<std::unique_ptr<QProcess>> running_;

  QString Runtime() const { return dir_->path() + "/run"; }
  QString SocketPath() const { return Runtime() + QStringLiteral("/LUMAR-%1").arg(::getuid()); }
  QString SettingsFile() const { return dir_->path() + "/config/LUMAR/settings.reg"; }

  QProcess& Launch(const QStringList& arguments, const QString& config = QStringLiteral("config")) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir_->path() + "/" + config);
    env.insert("XDG_RUNTIME_DIR", Runtime());
    env.insert("HOME", dir_->path() + "/home");
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(dir_->path() + "/work");
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(ProgramPath(), arguments);
    running_.push_back(std::move(process));
    return *running_.back();
  }

  // Generous: the suite runs every test at once, on a machine that may be busy.
  static constexpr int kPatienceMs = 120000;

  // The first instance is up once it listens.
  static bool WaitListening(const QString& socket) {
    return QTest::qWaitFor(
        [&socket] { return QFileInfo(socket).exists() && SingleInstance::SendShowRequest(socket); },
        kPatienceMs);
  }

  // A start is through its load once its settings file holds the defaults; the load saves
  // them in one replacement of the file, so the file is seen whole or not at all.
  static bool WaitLoaded(const QString& settings_file) {
    const auto loaded = [&settings_file] {
      const auto keys = lumar::ParseRegistryFile(ReadBytes(settings_file));
      if (!keys) return false;
      const auto font = keys->find("HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings\\SysFont");
      return font != keys->end() && font->second.Find("Size") != nullptr;
    };
    return QTest::qWaitFor(loaded, kPatienceMs);
  }

  static bool Terminate(QProcess& process, int signal_number = SIGTERM) {
    ::kill(static_cast<pid_t>(process.processId()), signal_number);
    return process.waitForFinished(kPatienceMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == lumar::ExitCode(lumar::ExitStatus::kSuccess);
  }

 private slots:
  void initTestCase() {
    if (!QFileInfo(ProgramPath()).isExecutable()) QSKIP("the desktop program is not built");
  }

  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    for (const char* sub : {"/run", "/config", "/home", "/work"}) QDir().mkpath(dir_->path() + sub);
    QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void cleanup() {
    for (auto& p : running_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
    running_.clear();
  }

  void secondStartHandsOverAndEnds() {
    QProcess& first = Launch({});
    QVERIFY(WaitListening(SocketPath()));
    QVERIFY(WaitLoaded(SettingsFile()));
    const std::string settings = ReadBytes(SettingsFile());
    const QDateTime modified = QFileInfo(SettingsFile()).lastModified();

    // It ends by itself: no signal is sent to it.
    QProcess& second = Launch({});
    QVERIFY(second.waitForFinished(kPatienceMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), lumar::ExitCode(lumar::ExitStatus::kSuccess));
    QCOMPARE(ReadBytes(SettingsFile()), settings);  // no setting read back or written
    QCOMPARE(QFileInfo(SettingsFile()).lastModified(), modified);
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(Terminate(first));
  }

  void debugInAnyCaseLetsTwoRun() {
    QProcess& first = Launch({});
    QVERIFY(WaitListening(SocketPath()));
    // With settings of its own, a start that goes on to its window shows itself by saving
    // its first defaults; one that handed over would have ended without touching them.
    QProcess& second = Launch({QStringLiteral("dEbUg")}, QStringLiteral("config-second"));
    QVERIFY(WaitLoaded(dir_->path() + "/config-second/LUMAR/settings.reg"));
    QCOMPARE(second.state(), QProcess::Running);
    QVERIFY(Terminate(second));
    QVERIFY(Terminate(first));
  }

  void staleSocketDoesNotStopTheNextStart() {
    const QByteArray path = QFile::encodeName(SocketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // a crashed instance never removes its socket

    QProcess& next = Launch({});
    QVERIFY(WaitListening(SocketPath()));
    QCOMPARE(next.state(), QProcess::Running);
    QVERIFY(Terminate(next));
  }

  void signalsEndCleanlyWithTheLastFoldersSaved_data() {
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGTERM") << int{SIGTERM};
    QTest::newRow("SIGHUP") << int{SIGHUP};
    QTest::newRow("SIGINT") << int{SIGINT};
  }
  void signalsEndCleanlyWithTheLastFoldersSaved() {
    QFETCH(int, signal_number);
    // Stored as an expandable text: only a save writes it back as a plain one.
    QDir().mkpath(dir_->path() + "/config/LUMAR");
    QVERIFY(WriteBytes(SettingsFile(),
                       "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR]\r\n"
                       "\"LastOpenPath\"=hex(2):2f,00,73,00,72,00,76,00,00,00\r\n"
                       "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings]\r\n"
                       "\"Tray Icon\"=dword:00000000\r\n"));
    QProcess& program = Launch({});
    QVERIFY(WaitListening(SocketPath()));
    QVERIFY(Terminate(program, signal_number));
    const std::string after = ReadBytes(SettingsFile());
    QVERIFY2(after.find("\"LastOpenPath\"=\"/srv\"") != std::string::npos, after.c_str());
    QVERIFY(after.find("LastSavePath") == std::string::npos);
  }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
