#pragma once

// Helpers of the network tests: scratch folders, files, archives made by tar, a signing key and
// a guard that restores the network settings.

#include "Network/NetworkSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace NetTest {

/// A fresh, empty folder of the running test below the test program's scratch folder.
QString scratch(const QString& name);

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false);
QByteArray readFile(const QString& path);
/// Every entry below `folder` (relative paths, "/" separators, sorted), links not followed.
QStringList listTree(const QString& folder);

/// Runs /usr/bin/tar with an argument vector in `folder`; true on exit code 0.
bool tar(const QString& folder, const QStringList& arguments);

QString sha256Hex(const QByteArray& bytes);

/// An Ed25519 key pair made for one test.
class SigningKey {
public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  QString publicBase64() const;
  QByteArray sign(const QByteArray& message) const;

private:
  void* key = nullptr;
};

/// Keeps the network settings of a test from reaching the next.
class SettingsGuard {
public:
  SettingsGuard() : saved(Obj::NetworkSettings::instance()) {}
  ~SettingsGuard() { Obj::NetworkSettings::instance() = saved; }

private:
  Obj::NetworkSettings saved;
};

}  // namespace NetTest
