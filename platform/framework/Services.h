// The one place the program finds its platform services. Each service has a
// default that needs no window system (the scripted message box, which
// refuses every box, silent sound, recording URL opener, system clock, keys
// all up, a 96-dpi display, libcurl HTTP); the program installs the Qt
// implementations at start-up (platform/widgets) and tests install their
// doubles, preferably with ScopedService.
//
// Install services before other threads use them; a service object must
// outlive its installation.
#pragma once

class IMessageBox;
class IFileDialog;
class IColorDialog;
class IPrintDialog;
class ISound;
class IUrlOpener;
class IClock;
class IKeyboardState;
class IDisplayMetrics;
class IHelp;
class IHttpClient;
class UserRegistry;

class Services {
public:
    static IMessageBox& MessageBox();
    static IFileDialog& FileDialog();
    static IColorDialog& ColorDialog();
    static IPrintDialog& PrintDialog();
    static ISound& Sound();
    static IUrlOpener& Urls();
    static IClock& Clock();
    static IKeyboardState& Keyboard();
    static IDisplayMetrics& Display();
    static IHelp& Help();
    static IHttpClient& Http();
    static UserRegistry& Registry();

    // Each setter returns the service it replaces; null restores the default.
    static IMessageBox* Set(IMessageBox* service);
    static IFileDialog* Set(IFileDialog* service);
    static IColorDialog* Set(IColorDialog* service);
    static IPrintDialog* Set(IPrintDialog* service);
    static ISound* Set(ISound* service);
    static IUrlOpener* Set(IUrlOpener* service);
    static IClock* Set(IClock* service);
    static IKeyboardState* Set(IKeyboardState* service);
    static IDisplayMetrics* Set(IDisplayMetrics* service);
    static IHelp* Set(IHelp* service);
    static IHttpClient* Set(IHttpClient* service);
    static UserRegistry* Set(UserRegistry* service);
};

// Installs a service for the lifetime of this object and puts the previous
// one back afterwards.
template <class Service>
class ScopedService {
public:
    explicit ScopedService(Service& service) : m_previous(Services::Set(&service)) {}
    ~ScopedService() { Services::Set(m_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    decltype(Services::Set(static_cast<Service*>(nullptr))) m_previous;
};

template <class Service>
ScopedService(Service&) -> ScopedService<Service>;
