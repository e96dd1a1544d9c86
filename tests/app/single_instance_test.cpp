// One instance per user: a second claim hands over the show request, a socket left by a
// crashed instance is cleaned up, and a peer of another user is not listened to.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "app/single_instance.h"

using namespace lumar;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString Name(const char* n) const { return dir_.path() + QLatin1Char('/') + n; }

 private slots:
  void secondClaimHandsOverTheShowRequest() {
    SingleInstance first(Name("a"));
    QVERIFY(first.Claim());
    QVERIFY(first.listening());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    SingleInstance second(Name("a"));
    QVERIFY(!second.Claim());
    QVERIFY(!second.listening());
    QTRY_COMPARE(shown.count(), 1);
    // Twice over: each later start is one request.
    QVERIFY(SingleInstance::SendShowRequest(Name("a")));
    QTRY_COMPARE(shown.count(), 2);
  }

  void nobodyListeningMeansNoRequest() {
    QVERIFY(!SingleInstance::SendShowRequest(Name("nobody")));
  }

  void staleSocketIsCleanedUp() {
    // What a crashed instance leaves: a socket file nobody listens on.
    const QByteArray path = QFile::encodeName(Name("stale"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFile::exists(Name("stale")));

    SingleInstance next(Name("stale"));
    QVERIFY(next.Claim());
    QVERIFY(next.listening());
    QSignalSpy shown(&next, &SingleInstance::showRequested);
    QVERIFY(SingleInstance::SendShowRequest(Name("stale")));
    QTRY_COMPARE(shown.count(), 1);
  }

  void requestOfAnotherUserIsIgnored() {
    // A server that belongs to a different user than the one connecting.
    SingleInstance other(Name("other"), ::getuid() + 1);
    QVERIFY(other.Claim());
    QSignalSpy shown(&other, &SingleInstance::showRequested);
    QSignalSpy refused(&other, &SingleInstance::requestRefused);
    QVERIFY(SingleInstance::SendShowRequest(Name("other")));
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 60000);
    QCOMPARE(shown.count(), 0);
  }

  void peerCheckSeesTheUser() {
    int pair[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    QVERIFY(PeerIsUser(pair[0], ::getuid()));
    QVERIFY(!PeerIsUser(pair[0], ::getuid() + 1));
    ::close(pair[0]);
    ::close(pair[1]);
    QVERIFY(!PeerIsUser(-1, ::getuid()));
  }

  void defaultNameIsTheUsersOwn() {
    const QString name = SingleInstance::DefaultServerName();
    QVERIFY(name.endsWith(QStringLiteral("/LUMAR-%1").arg(::getuid())));
  }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
