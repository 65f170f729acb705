#include "accessibility.h"

#include "captioncontrol.h"
#include "capturesign.h"
#include "kestrune.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>

namespace
{
// The main window's logo, named by makeAccessible.
QPointer<QWidget> logo;

// A caption control: a button whose press action is its click, but for the
// logo, which shows and does nothing when clicked. Decided when asked, since
// the interface may be made before the window has named its logo.
class CaptionControlAccessible : public QAccessibleWidget
{
public:
    explicit CaptionControlAccessible(CaptionControl *control)
        : QAccessibleWidget(control, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override
    {
        return isLogo() ? QAccessible::Graphic : QAccessible::Button;
    }

    QStringList actionNames() const override
    {
        return isLogo() ? QStringList() : QStringList{pressAction()};
    }

    void doAction(const QString &actionName) override
    {
        // A hidden control takes no click either.
        if (!isLogo() && actionName == pressAction() && widget()->isVisible())
            static_cast<CaptionControl *>(widget())->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    bool isLogo() const { return widget() == logo; }
};

QAccessibleInterface *captionFactory(const QString &className, QObject *object)
{
    // The frameless main window is a window like any other, though it draws
    // its own caption.
    if (className == QLatin1String("TKestrune"))
        return new QAccessibleWidget(static_cast<TKestrune *>(object), QAccessible::Window);
    if (className == QLatin1String("CaptionControl"))
        return new CaptionControlAccessible(static_cast<CaptionControl *>(object));
    // The sign of what the pages capture is a picture, named by what it shows.
    if (className == QLatin1String("CaptureSign"))
        return new QAccessibleWidget(static_cast<CaptureSign *>(object), QAccessible::Graphic);
    return nullptr;
}
} // namespace

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(captionFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void makeAccessible(TKestrune *window)
{
    installAccessibleFactory();

    window->setAccessibleName(QStringLiteral("Kestrune"));
    logo = window->LogoImage;
    window->LogoImage->setAccessibleName(QStringLiteral("Kestrune"));
    window->Label2->setAccessibleName(QCoreApplication::translate("Kestrune", "Minimize"));
    window->MaximizeBtn->setAccessibleName(QCoreApplication::translate("Kestrune", "Maximize"));
    window->RestoreBtn->setAccessibleName(QCoreApplication::translate("Kestrune", "Restore"));
    window->Label1->setAccessibleName(QCoreApplication::translate("Kestrune", "Quit"));
    window->ResizeBtn->setAccessibleName(QCoreApplication::translate("Kestrune", "Size"));
}
