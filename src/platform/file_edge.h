// The window layer's edge to the list files' writer: a file made in memory
// (a picture, a PDF, a document) replaces the old one only when complete,
// atomically, as a list file does.
#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// False for an empty name, no bytes, or a file that cannot be written.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

}  // namespace qv
