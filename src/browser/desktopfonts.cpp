#include "desktopfonts.h"

#include "urltext.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

QString desktopFontScript(const QString &family)
{
    QString quoted = family;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    // :where() weighs nothing, so any rule of the page's own wins; an adopted
    // sheet puts nothing into the page's tree.
    const QString css = QStringLiteral(":where(button,input,select,textarea,optgroup,option)"
                                       "{font-family:\"%1\",sans-serif}")
                            .arg(quoted);
    return QStringLiteral("(()=>{try{const s=new CSSStyleSheet();s.replaceSync(%1);"
                          "document.adoptedStyleSheets=[s,...document.adoptedStyleSheets];"
                          "}catch(e){}})();")
        .arg(javaScriptString(css));
}

void useDesktopFonts(QWebEngineProfile *profile)
{
    const QString family =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    QWebEngineScript script;
    script.setName(QStringLiteral("desktop fonts"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(desktopFontScript(family));
    profile->scripts()->insert(script);
}
