// UI Automation's notification, looked up when first raised, so that the program starts on a
// Windows or a Wine that has none; Debian 12's MinGW headers do not declare it either.
#include "uianotification.h"

#include <QString>
#include <QWidget>

// windows.h first: the others build on its types.
#include <windows.h>

#include <oleauto.h>
#include <uiautomationcore.h>

namespace {

// From the Windows SDK's UIAutomationCoreApi.h: NotificationKind_ActionCompleted, and
// NotificationProcessing_All, which queues the text after what is being said rather than
// cutting it off.
constexpr int actionCompleted = 2;
constexpr int processAll = 2;

using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND, IRawElementProviderSimple **);
using RaiseNotificationEvent = HRESULT(WINAPI *)(IRawElementProviderSimple *, int, int, BSTR, BSTR);

struct UiaFunctions
{
    HostProviderFromHwnd hostProviderFromHwnd = nullptr;
    RaiseNotificationEvent raiseNotificationEvent = nullptr;
};

// Looked up once; the library stays loaded for the program's run.
const UiaFunctions &uiaFunctions()
{
    static const UiaFunctions functions = [] {
        UiaFunctions found;
        if (HMODULE core = LoadLibraryW(L"uiautomationcore.dll")) {
            found.hostProviderFromHwnd = reinterpret_cast<HostProviderFromHwnd>(
                reinterpret_cast<void *>(GetProcAddress(core, "UiaHostProviderFromHwnd")));
            found.raiseNotificationEvent = reinterpret_cast<RaiseNotificationEvent>(
                reinterpret_cast<void *>(GetProcAddress(core, "UiaRaiseNotificationEvent")));
        }
        return found;
    }();
    return functions;
}

BSTR toBstr(const QString &text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size()));
}

} // namespace

void raiseUiaNotification(QWidget *window, const QString &text)
{
    const UiaFunctions &uia = uiaFunctions();
    if (!uia.hostProviderFromHwnd || !uia.raiseNotificationEvent)
        return;
    IRawElementProviderSimple *provider = nullptr;
    if (FAILED(uia.hostProviderFromHwnd(HWND(window->effectiveWinId()), &provider)) || !provider)
        return;
    const BSTR displayString = toBstr(text);
    const BSTR activityId = SysAllocString(L"statuscodes.pick");
    uia.raiseNotificationEvent(provider, actionCompleted, processAll, displayString, activityId);
    SysFreeString(activityId);
    SysFreeString(displayString);
    provider->Release();
}
