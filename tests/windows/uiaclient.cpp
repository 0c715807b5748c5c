// A Windows screen reader's view of the program, for the tests under Wine: the elements of its
// window as UI Automation's raw view shows them, and the events that reach a client, one line
// each on standard output, in UTF-8.
//   uiaclient tree TITLE     the window whose caption holds TITLE and every element under it, one
//                            a line, indented by depth: control type, name, automation id,
//                            description and heading level
//   uiaclient events TITLE   "ready" once listening, then each event until standard input ends:
//                            its kind, its element's control type and automation id
#include <windows.h>

#include <uiautomation.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <string>

namespace {

std::mutex outputLock;

std::string utf8(const wchar_t *text, int length)
{
    if (!text || length == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// Line breaks and tabs written out, so that each element and each event stays one line.
std::string field(BSTR text)
{
    std::string out;
    for (char c : utf8(text, text ? int(SysStringLen(text)) : 0)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

void printLine(const std::string &line)
{
    const std::lock_guard<std::mutex> hold(outputLock);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string controlTypeName(CONTROLTYPEID id)
{
    switch (id) {
    case UIA_ButtonControlTypeId:
        return "Button";
    case UIA_CustomControlTypeId:
        return "Custom";
    case UIA_EditControlTypeId:
        return "Edit";
    case UIA_GroupControlTypeId:
        return "Group";
    case UIA_ImageControlTypeId:
        return "Image";
    case UIA_ListControlTypeId:
        return "List";
    case UIA_PaneControlTypeId:
        return "Pane";
    case UIA_RadioButtonControlTypeId:
        return "RadioButton";
    case UIA_ScrollBarControlTypeId:
        return "ScrollBar";
    case UIA_TextControlTypeId:
        return "Text";
    case UIA_TitleBarControlTypeId:
        return "TitleBar";
    case UIA_WindowControlTypeId:
        return "Window";
    default:
        return std::to_string(id);
    }
}

std::string stringProperty(IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    const HRESULT result = element->GetCurrentPropertyValueEx(id, TRUE, &value);
    if (FAILED(result))
        return "?" + std::to_string(static_cast<unsigned long>(result));
    std::string out = value.vt == VT_BSTR ? field(value.bstrVal) : std::string();
    VariantClear(&value);
    return out;
}

// UIA_HeadingLevel_None and UIA_HeadingLevel1 of the Windows SDK's UIAutomationClient.h.
constexpr long headingLevelNone = 80050;
constexpr long headingLevel1 = 80051;

// The heading level as a number, "-" for none and "n/a" where UI Automation gives no answer.
std::string headingLevel(IUIAutomationElement *element)
{
    VARIANT value;
    VariantInit(&value);
    if (FAILED(element->GetCurrentPropertyValueEx(UIA_HeadingLevelPropertyId, TRUE, &value)))
        return "n/a";
    std::string out = "n/a";
    if (value.vt == VT_I4)
        out = value.lVal == headingLevelNone ? "-" : std::to_string(value.lVal - headingLevel1 + 1);
    VariantClear(&value);
    return out;
}

std::string controlType(IUIAutomationElement *element)
{
    CONTROLTYPEID type = 0;
    element->get_CurrentControlType(&type);
    return controlTypeName(type);
}

// An event's element: its control type and automation id.
std::string eventElement(IUIAutomationElement *element)
{
    return controlType(element) + '\t' + stringProperty(element, UIA_AutomationIdPropertyId);
}

// control type, name, automation id, description, heading level
std::string describe(IUIAutomationElement *element)
{
    return controlType(element) + '\t' + stringProperty(element, UIA_NamePropertyId) + '\t'
        + stringProperty(element, UIA_AutomationIdPropertyId) + '\t'
        + stringProperty(element, UIA_FullDescriptionPropertyId) + '\t' + headingLevel(element);
}

void printTree(IUIAutomationTreeWalker *walker, IUIAutomationElement *element, int depth)
{
    printLine(std::string(std::size_t(depth) * 2, ' ') + describe(element));
    IUIAutomationElement *child = nullptr;
    walker->GetFirstChildElement(element, &child);
    while (child) {
        printTree(walker, child, depth + 1);
        IUIAutomationElement *next = nullptr;
        walker->GetNextSiblingElement(child, &next);
        child->Release();
        child = next;
    }
}

// One object for every kind of handler: it lives as long as the program.
class Listener : public IUIAutomationEventHandler,
                 public IUIAutomationFocusChangedEventHandler,
                 public IUIAutomationNotificationEventHandler
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IUIAutomationEventHandler))
            *object = static_cast<IUIAutomationEventHandler *>(this);
        else if (iid == __uuidof(IUIAutomationFocusChangedEventHandler))
            *object = static_cast<IUIAutomationFocusChangedEventHandler *>(this);
        else if (iid == __uuidof(IUIAutomationNotificationEventHandler))
            *object = static_cast<IUIAutomationNotificationEventHandler *>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement *sender,
                                                    EVENTID id) override
    {
        std::string name = std::to_string(id);
        if (id == UIA_SelectionItem_ElementSelectedEventId)
            name = "selected";
        else if (id == UIA_Text_TextChangedEventId)
            name = "textchanged";
        printLine(name + '\t' + eventElement(sender));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement *sender) override
    {
        printLine("focus\t" + eventElement(sender));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE HandleNotificationEvent(IUIAutomationElement *sender,
                                                      NotificationKind kind,
                                                      NotificationProcessing processing, BSTR text,
                                                      BSTR activity) override
    {
        printLine("notification\t" + eventElement(sender) + '\t' + std::to_string(kind) + '\t'
                  + std::to_string(processing) + '\t' + field(text) + '\t' + field(activity));
        return S_OK;
    }
};

struct WindowSearch
{
    std::wstring title;
    HWND found = nullptr;
};

HWND findWindow(const std::wstring &title)
{
    WindowSearch search {title};
    for (int tries = 0; tries < 300 && !search.found; ++tries) {
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto *search = reinterpret_cast<WindowSearch *>(data);
                wchar_t caption[512];
                if (IsWindowVisible(window) && GetWindowTextW(window, caption, 512)
                    && std::wstring(caption).find(search->title) != std::wstring::npos) {
                    search->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            LPARAM(&search));
        if (!search.found)
            Sleep(100);
    }
    return search.found;
}

std::string hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

int fail(const char *what, HRESULT result)
{
    std::fprintf(stderr, "uiaclient: %s failed: %s\n", what, hex(result).c_str());
    return 1;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return std::fprintf(stderr, "usage: uiaclient tree|events TITLE\n"), 2;
    const std::wstring mode = argv[1];
    // Lines end in LF, as the test reads them, not in the CR LF of a text-mode stream.
    _setmode(_fileno(stdout), _O_BINARY);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation *uia = nullptr;
    HRESULT result = CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                                      __uuidof(IUIAutomation), reinterpret_cast<void **>(&uia));
    if (FAILED(result))
        return fail("CoCreateInstance(CUIAutomation)", result);
    const HWND hwnd = findWindow(argv[2]);
    if (!hwnd)
        return std::fprintf(stderr, "uiaclient: no window\n"), 1;
    IUIAutomationElement *window = nullptr;
    if (FAILED(result = uia->ElementFromHandle(hwnd, &window)))
        return fail("ElementFromHandle", result);

    if (mode == L"tree") {
        // The raw view: a walker on the condition that every element meets.
        IUIAutomationCondition *every = nullptr;
        IUIAutomationTreeWalker *walker = nullptr;
        if (FAILED(result = uia->CreateTrueCondition(&every)))
            return fail("CreateTrueCondition", result);
        if (FAILED(result = uia->CreateTreeWalker(every, &walker)))
            return fail("CreateTreeWalker", result);
        printTree(walker, window, 0);
        return 0;
    }

    static Listener listener;
    if (FAILED(result = uia->AddFocusChangedEventHandler(nullptr, &listener)))
        return fail("AddFocusChangedEventHandler", result);
    for (EVENTID id : {UIA_SelectionItem_ElementSelectedEventId, UIA_Text_TextChangedEventId})
        if (FAILED(result = uia->AddAutomationEventHandler(id, window, TreeScope_Subtree, nullptr,
                                                           &listener)))
            return fail("AddAutomationEventHandler", result);
    // Notifications came with Windows 10 1709's IUIAutomation5; a client without them says so.
    IUIAutomation5 *uia5 = nullptr;
    result = uia->QueryInterface(__uuidof(IUIAutomation5), reinterpret_cast<void **>(&uia5));
    if (SUCCEEDED(result))
        result = uia5->AddNotificationEventHandler(window, TreeScope_Subtree, nullptr, &listener);
    if (FAILED(result))
        printLine("no notification handler\t" + hex(result));
    printLine("ready");
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read)
        ;
    uia->RemoveAllEventHandlers();
    return 0;
}
