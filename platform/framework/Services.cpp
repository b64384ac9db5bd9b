/*
 * Resolves each service to one object: the installed one, or a default made when first asked for.
 * Every interface type has its own atomic pointer; the getters read it through Current and the
 * setters swap it through Install. A null pointer means the default is in use. The slots hold
 * plain pointers and free nothing, so an installed service stays the property of its owner.
 */
#include "platform/framework/Services.h"

#include "platform/framework/Clock.h"
#include "platform/framework/ColorDialogService.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/PrintDialogService.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/UrlOpener.h"
#include "platform/framework/UserRegistry.h"

#include <atomic>

namespace {

// The default of each service: built on first use and kept to the end of
// the process, so no service dies before its last user.
template <class Interface, class Default>
Interface& DefaultOf()
{
    // Kept while another service is installed, so restoring the default brings back the same
    // object with the state it had.
    static Default* instance = new Default();
    return *instance;
}

template <class Interface>
std::atomic<Interface*>& Slot()
{
    static std::atomic<Interface*> slot{nullptr};
    return slot;
}

template <class Interface, class Default>
Interface& Current()
{
    // Acquire pairs with the release half of the exchange in Install: a thread that sees the
    // pointer also sees the object as it was set up before installation.
    Interface* installed = Slot<Interface>().load(std::memory_order_acquire);
    return installed ? *installed : DefaultOf<Interface, Default>();
}

template <class Interface>
Interface* Install(Interface* service)
{
    // The result is null when the default was in use, so handing it back to Set restores the
    // default too.
    return Slot<Interface>().exchange(service, std::memory_order_acq_rel);
}

// Opens nothing, and keeps no record, until a real opener is installed.
class NoUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string&) override { return false; }
    bool OpenFile(const std::string&) override { return false; }
};

} // namespace

// Built with no failure handler and no scripted answers, this default throws UnscriptedMessageBox
// from Show.
IMessageBox& Services::MessageBox() { return Current<IMessageBox, ScriptedMessageBox>(); }
IFileDialog& Services::FileDialog() { return Current<IFileDialog, ScriptedFileDialog>(); }
IColorDialog& Services::ColorDialog() { return Current<IColorDialog, ScriptedColorDialog>(); }
IPrintDialog& Services::PrintDialog() { return Current<IPrintDialog, ScriptedPrintDialog>(); }
ISound& Services::Sound() { return Current<ISound, SilentSound>(); }
IUrlOpener& Services::Urls() { return Current<IUrlOpener, NoUrlOpener>(); }
IClock& Services::Clock() { return Current<IClock, SystemClock>(); }
IKeyboardState& Services::Keyboard() { return Current<IKeyboardState, ManualKeyboardState>(); }
IDisplayMetrics& Services::Display() { return Current<IDisplayMetrics, DefaultDisplayMetrics>(); }
IHelp& Services::Help() { return Current<IHelp, TopicHelp>(); }
IHttpClient& Services::Http() { return Current<IHttpClient, CurlHttpClient>(); }
UserRegistry& Services::Registry() { return Current<UserRegistry, UserRegistry>(); }

// The parameter type picks the slot, so a pointer to a derived class converts to its interface and
// lands where the getter looks. A bare nullptr fits all the overloads and does not compile;
// restoring a default needs a typed null.
IMessageBox* Services::Set(IMessageBox* s) { return Install(s); }
IFileDialog* Services::Set(IFileDialog* s) { return Install(s); }
IColorDialog* Services::Set(IColorDialog* s) { return Install(s); }
IPrintDialog* Services::Set(IPrintDialog* s) { return Install(s); }
ISound* Services::Set(ISound* s) { return Install(s); }
IUrlOpener* Services::Set(IUrlOpener* s) { return Install(s); }
IClock* Services::Set(IClock* s) { return Install(s); }
IKeyboardState* Services::Set(IKeyboardState* s) { return Install(s); }
IDisplayMetrics* Services::Set(IDisplayMetrics* s) { return Install(s); }
IHelp* Services::Set(IHelp* s) { return Install(s); }
IHttpClient* Services::Set(IHttpClient* s) { return Install(s); }
UserRegistry* Services::Set(UserRegistry* s) { return Install(s); }
