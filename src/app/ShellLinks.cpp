/*
 * Turns settings text into URLs: value() makes missing and blank settings empty, webSite() admits
 * only web addresses, and updatePage() and webSiteName() build on its result.
 */
#include "app/ShellLinks.h"

#include "platform/Settings.h"

#include <QUrlQuery>

namespace bvst::ShellLinks {

namespace {
QString value(const QString &setting) { return setting == Settings::Missing ? QString() : setting.trimmed(); }
} // namespace

QUrl webSite(const QString &setting)
{
    const QString site = value(setting);
    if (site.isEmpty())
        return {};
    // Guesses a missing scheme, but can also yield others, such as a file URL for a local path,
    // hence the check below.
    QUrl url = QUrl::fromUserInput(site);
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return {};
    return url;
}

QUrl updatePage(const QString &setting)
{
    QUrl url = webSite(setting);
    if (!url.isValid())
        return {};
    QString path = url.path();
    // Avoids a doubled slash: a path of "/shop//" ends up as "/shop/htmfiles/bvst.html".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/htmfiles/bvst.html"));
    return url;
}

QString webSiteName(const QString &setting)
{
    const QString host = webSite(setting).host();
    // An invalid URL has an empty host, so it needs no check of its own.
    return host.isEmpty() ? QStringLiteral("the Web") : host;
}

QUrl feedbackMail(const QString &addressSetting)
{
    if (value(addressSetting).isEmpty())
        return {};
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(value(addressSetting));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Brenvale Configuration Tool Feedback"));
    mail.setQuery(query);
    return mail;
}

} // namespace bvst::ShellLinks
