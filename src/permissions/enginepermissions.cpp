#include "enginepermissions.h"

#include "app/errorboxes.h"
#include "captureaccess.h"
#include "capturepermissions.h"
#include "capturerequests.h"

#include <QPointer>
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#include <QAbstractListModel>
#include <QWebEngineDesktopMediaRequest>
#endif
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

#include <optional>

namespace
{
bool mayReadClipboard(const QWebEnginePage *page, const QUrl &origin)
{
    const CapturePermissions *permissions = CapturePermissions::of(page->profile());
    return permissions &&
           clipboardReadAllowed(origin, permissions->allowedOrigin(), permissions->clipboardRead());
}

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
// The engine asks for the screen first as a permission, then hands over the
// choice of source: the permission is let through unasked where the choice
// may be asked, and the choice asks.
constexpr bool ChoiceAsks = true;

void hookScreenChoice(QWebEnginePage *page, CaptureRequests *captures)
{
    QObject::connect(page, &QWebEnginePage::desktopMediaRequested, captures,
                     [page, captures](const QWebEngineDesktopMediaRequest &media) {
                         guarded([&] {
                             // The request names no origin: it is the page's, whose
                             // permission was decided by the requesting frame's.
                             const QUrl origin = page->url().adjusted(
                                 QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
                             CaptureRequest request;
                             request.origin = origin;
                             request.what = Capture::Screen;
                             request.screens = media.screensModel();
                             request.windows = media.windowsModel();
                             request.answer = [media](bool granted) {
                                 if (!granted)
                                     media.cancel();
                             };
                             request.choose = [media](int screenRow, int windowRow) {
                                 if (screenRow >= 0)
                                     media.selectScreen(media.screensModel()->index(screenRow));
                                 else if (windowRow >= 0)
                                     media.selectWindow(media.windowsModel()->index(windowRow));
                                 else
                                     media.cancel();
                             };
                             captures->ask(std::move(request));
                         });
                     });
}
#else
constexpr bool ChoiceAsks = false;

void hookScreenChoice(QWebEnginePage *, CaptureRequests *) {}
#endif

// Asks captures for what the engine's request names; a screen where the
// choice asks is only let through.
void askCapture(CaptureRequests *captures, const QUrl &origin, Capture what,
                std::function<void(bool)> answer)
{
    if (what == Capture::Screen && ChoiceAsks) {
        answer(captures->mayAskForScreen(origin));
        return;
    }
    CaptureRequest request;
    request.origin = origin;
    request.what = what;
    request.answer = std::move(answer);
    captures->ask(std::move(request));
}

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
std::optional<Capture> captureOf(QWebEnginePermission::PermissionType type)
{
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
    case Type::MediaAudioCapture:
        return Capture::Microphone;
    case Type::MediaVideoCapture:
        return Capture::Camera;
    case Type::MediaAudioVideoCapture:
        return Capture::CameraAndMicrophone;
    case Type::DesktopVideoCapture:
    case Type::DesktopAudioVideoCapture:
        return Capture::Screen;
    default:
        return std::nullopt;
    }
}

void hookPermissions(QWebEnginePage *page, CaptureRequests *captures,
                     std::function<bool(const QUrl &)> mayNotify)
{
    QObject::connect(page, &QWebEnginePage::permissionRequested, captures,
                     [page, captures, mayNotify](QWebEnginePermission permission) {
                         guarded([&] {
                             using Type = QWebEnginePermission::PermissionType;
                             const Type type = permission.permissionType();
                             const QUrl origin = permission.origin();
                             if (const std::optional<Capture> what = captureOf(type)) {
                                 askCapture(captures, origin, *what, [permission](bool granted) {
                                     if (granted)
                                         permission.grant();
                                     else
                                         permission.deny();
                                 });
                                 return;
                             }
                             const bool granted =
                                 (type == Type::Notifications && mayNotify(origin)) ||
                                 (type == Type::ClipboardReadWrite &&
                                  mayReadClipboard(page, origin));
                             if (granted)
                                 permission.grant();
                             else
                                 permission.deny();
                         });
                     });
}
#else
std::optional<Capture> captureOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::MediaAudioCapture:
        return Capture::Microphone;
    case QWebEnginePage::MediaVideoCapture:
        return Capture::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
        return Capture::CameraAndMicrophone;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture:
        return Capture::Screen;
    default:
        return std::nullopt;
    }
}

void hookPermissions(QWebEnginePage *page, CaptureRequests *captures,
                     std::function<bool(const QUrl &)> mayNotify)
{
    QObject::connect(
        page, &QWebEnginePage::featurePermissionRequested, captures,
        [page, captures, mayNotify](const QUrl &origin, QWebEnginePage::Feature feature) {
            guarded([&] {
                const QPointer<QWebEnginePage> answerTo(page);
                const auto answer = [answerTo, origin, feature](bool granted) {
                    if (answerTo)
                        answerTo->setFeaturePermission(
                            origin, feature,
                            granted ? QWebEnginePage::PermissionGrantedByUser
                                    : QWebEnginePage::PermissionDeniedByUser);
                };
                if (const std::optional<Capture> what = captureOf(feature))
                    askCapture(captures, origin, *what, answer);
                else
                    answer(feature == QWebEnginePage::Notifications && mayNotify(origin));
            });
        });
    QObject::connect(page, &QWebEnginePage::featurePermissionRequestCanceled, captures,
                     [captures](const QUrl &origin, QWebEnginePage::Feature feature) {
                         guarded([&] {
                             if (const std::optional<Capture> what = captureOf(feature))
                                 captures->withdrawn(origin, *what);
                         });
                     });
    // This engine asks nothing of a read: its page's settings grant it. They
    // follow the page's document, its origin as it is committed.
    QObject::connect(page, &QWebEnginePage::urlChanged, captures, [page](const QUrl &url) {
        guarded([&] {
            page->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste,
                                           mayReadClipboard(page, url));
        });
    });
}
#endif
} // namespace

bool engineKeepsFrameAnswers()
{
    return QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 9, 0);
}

void answerPagePermissions(QWebEnginePage *page, CaptureRequests *captures,
                           std::function<bool(const QUrl &origin)> mayNotify)
{
    hookPermissions(page, captures, std::move(mayNotify));
    hookScreenChoice(page, captures);
}
