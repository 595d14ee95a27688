#pragma once

#include <QString>
#include <QUrl>

namespace bvst {

// The addresses the Help menu and the About box open, built from the
// settings "UpdateWebSite" and "FeedbackAddress". Values come from a file the
// user can edit, so they are put together as URLs, never as command lines.
namespace ShellLinks {

// The maker's site as an http address ("www.x.com" gets "http://"); invalid
// when the setting is missing.
QUrl webSite(const QString &setting);
// The site's page "/htmfiles/bvst.html".
QUrl updatePage(const QString &setting);
// The host name shown in "Check for Updates on ...".
QString webSiteName(const QString &setting);
// "mailto:" the address, with the fixed subject encoded as a query; invalid
// when the setting names no address.
QUrl feedbackMail(const QString &addressSetting);

} // namespace ShellLinks
} // namespace bvst
