/*
 * Hands a Qt path and bytes to writeFileReplacing as standard strings.
 */
#include "platform/file_edge.h"

#include <QFile>

#include <string>
#include <string_view>

#include "files/listfile.h"

namespace qv {

bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    // The document writers return empty bytes on failure, so a failed export stops here and writes
    // nothing.
    if (path.isEmpty() || bytes.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(path);
    // The explicit size keeps content with zero bytes in it whole.
    return writeFileReplacing(std::string(name.constData(), static_cast<std::size_t>(name.size())),
                              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace qv
