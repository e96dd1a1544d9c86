#pragma once
// One LUMAR per user. The first start listens on a local socket whose name is the user's
// own; a later start connects, hands over the file it was given (if any) and the show
// request, and ends. Only a peer of the same user is listened to.

#include <sys/types.h>
#include <unistd.h>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace lumar {

// The show request a second start sends: the number the running instance answers by
// coming up as on a tray icon click.
inline constexpr int kShowRequest = 11023;

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The socket "LUMAR-<uid>" in the user's runtime folder.
  static QString DefaultServerName();

  explicit SingleInstance(QString server_name = DefaultServerName(), uid_t owner = ::getuid(),
                          QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is now the running instance. False when another one answered:
  // it has been sent the file to open (an absolute path; none when empty) and the show
  // request, and this process should end.
  bool Claim(const QString& file = QString());

  // Asks the instance listening on the name to open the file (when one is given) and to
  // show itself; false when none listens.
  static bool SendShowRequest(const QString& server_name, const QString& file = QString());

  bool listening() const;
  const QString& serverName() const { return server_name_; }

 signals:
  void showRequested();
  // A later start was given this file (an absolute path).
  void openRequested(const QString& file);
  // A connection of another user, closed unheard.
  void requestRefused();

 private:
  void AcceptConnections();
  void ReadRequest(QLocalSocket* socket);

  QString server_name_;
  uid_t owner_;
  QLocalServer* server_ = nullptr;
};

// True when the process at the other end of a connected local socket runs as `uid`.
bool PeerIsUser(qintptr socket_descriptor, uid_t uid);

}  // namespace lumar
