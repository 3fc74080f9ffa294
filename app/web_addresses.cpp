#include "web_addresses.h"

namespace quellarin {

QUrl SiteAddress() {
    return QUrl(QStringLiteral(QUELLARIN_SITE_ADDRESS));
}

QUrl ForumAddress() {
    return QUrl(QStringLiteral(QUELLARIN_FORUM_ADDRESS));
}

}  // namespace quellarin
