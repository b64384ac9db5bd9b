#include "tests/whole/WholeProgram.h"

#include "foundation/PreferenceStore.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDate>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace qrn::test {

namespace {

using namespace std::chrono_literals;

constexpr const char* kDemoUser = "demo@qrnkv.example";
constexpr const char* kDemoPassword = "qrnkv-demo";
// Both titles are regular expressions for xdotool's --name search. The anchors keep a longer title
// that merely contains these words from matching, and the two can be joined with "|" to wait for
// whichever window comes first.
constexpr const char* kLogonTitle = "^Ostrel Kalvenor (Stocks|Forex)$";
constexpr const char* kLicenceTitle = "^EULA$";

// Gives an empty string when the tool is not in PATH, which is what WholeProgramToolsPresent tests
// for.
QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Ports nobody listens on now: all sockets stay bound until every port is
// chosen, so the ports differ from each other.
std::vector<std::uint16_t> FreePorts(int count)
{
    std::vector<int> sockets;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the kernel to pick a free one;
        // getsockname then tells which it picked.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (fd >= 0)
                ::close(fd);
            // A failure ends the search with fewer ports than asked for, so the caller has to
            // compare the size with its count.
            break;
        }
        sockets.push_back(fd);
        ports.push_back(ntohs(address.sin_port));
    }
    for (int fd : sockets)
        ::close(fd);
    return ports;
}

// Tells whether somebody listens on the loopback port by connecting and closing at once. The
// listener sees a short connection without any data.
bool Accepts(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Joins count ports beginning at index from; from + count must not exceed the size. With ports
// 4001 to 4005, from 0 and count 3 give "4001,4002,4003".
QString PortList(const std::vector<std::uint16_t>& ports, std::size_t from, std::size_t count)
{
    QStringList items;
    for (std::size_t i = from; i < from + count; ++i)
        items << QString::number(ports[i]);
    return items.join(',');
}

// The ports a stand-in's ports file names, in the order the stand-in is given
// them (three stocks ports, the forex port, the web service's); nothing when
// the file does not name all five.
std::optional<std::vector<std::uint16_t>> ServedPorts(const QString& portsFile)
{
    QStringList stocks;
    QString forex;
    QString web;
    for (const QString& line : ReadFileText(portsFile.toStdString()).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("QRN_KDS_STOCKS_PORTS="))
            stocks = line.mid(line.indexOf('=') + 1).split(',');
        else if (line.startsWith("QRN_KDS_FOREX_PORT="))
            forex = line.mid(line.indexOf('=') + 1);
        else if (line.startsWith("QRN_YQ_HOST="))
            web = line.mid(line.lastIndexOf(':') + 1);
    }
    std::vector<std::uint16_t> ports;
    // A forex or web line that was not found leaves an empty string here, which toUInt refuses, so
    // an incomplete file is caught in this loop.
    for (const QString& text : stocks + QStringList{forex, web}) {
        bool ok = false;
        const uint port = text.toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            return std::nullopt;
        ports.push_back(static_cast<std::uint16_t>(port));
    }
    // Two of the five come from forex and web, so this holds exactly when the stocks line named
    // three ports. Callers index the result up to 4 and rely on it.
    if (ports.size() != 5)
        return std::nullopt;
    return ports;
}

// The program's environment: the caller's, the locale included, except the
// date texts, which the tests read as the plain locale writes them; or the
// plain locale throughout.
QProcessEnvironment ProgramEnvironment(bool plainLocale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (plainLocale) {
        environment.insert("LC_ALL", "C.UTF-8");
        return environment;
    }
    // LC_ALL outranks the single LC_ variables, and those outrank LANG. When LC_ALL is unset or
    // empty, the caller's other LC_ variables stay as they are and only LC_TIME is replaced.
    const QString all = environment.value("LC_ALL");
    if (!all.isEmpty()) {
        // LC_ALL would overrule LC_TIME: its choice goes to every other part.
        environment.remove("LC_ALL");
        environment.insert("LANG", all);
        // LC_TIME is left out of this list because it gets its own value below.
        for (const char* part : {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER",
                                 "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            environment.insert(part, all);
    }
    environment.insert("LC_TIME", "C.UTF-8");
    return environment;
}

// Reads four bytes with the most significant first, the order of the XWD header: 00 00 04 00 gives
// 1024. The bytes are widened before the shift so that a high first byte does not land in the sign
// bit of an int.
std::uint32_t ReadCard32(const uchar* at)
{
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) | at[3];
}

// Counts the zero bits below the mask's lowest set bit: 0x00FF0000 gives 16 and 0x000000FF gives
// 0. A zero mask also gives 0; without the first test in the loop it would never end.
int ShiftOfMask(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A true-colour XWD dump (the only kind Xvfb's 24-bit screen gives) as a
// picture.
QImage DecodeXwd(const QByteArray& bytes)
{
    constexpr int kHeaderFields = 25;
    // The header must be complete before it is read: 25 fields of four bytes are 100 bytes. The
    // dump's other checks need the values from these fields.
    if (bytes.size() < kHeaderFields * 4)
        return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    std::uint32_t field[kHeaderFields];
    for (int i = 0; i < kHeaderFields; ++i)
        field[i] = ReadCard32(data + 4 * i);
    const std::uint32_t headerSize = field[0], width = field[4], height = field[5], byteOrder = field[7];
    const std::uint32_t bitsPerPixel = field[11], bytesPerLine = field[12];
    const std::uint32_t masks[3] = {field[14], field[15], field[16]};
    const std::uint32_t colours = field[19];
    // The pixels follow the header, whose size includes the window name, and a colour map of 12
    // bytes an entry. A header of 104 bytes with 256 entries puts them at 104 + 3072 = 3176.
    const std::uint64_t offset = std::uint64_t(headerSize) + std::uint64_t(colours) * 12;
    // These checks keep the loops below inside the buffer. The limit of 16384 keeps width times
    // bytes per pixel well within 32 bits, a row must be long enough for its pixels, and the end
    // of the last row is worked out in 64 bits so that it cannot wrap round. A dump that fails any
    // of them gives a null picture.
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 16384 ||
        height > 16384 || bytesPerLine < width * (bitsPerPixel / 8) ||
        offset + std::uint64_t(bytesPerLine) * height > std::uint64_t(bytes.size()))
        return {};
    const int bytesPerPixel = int(bitsPerPixel / 8);
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are stepped by bytesPerLine and not by the width, since a row may end in padding.
        const uchar* row = data + offset + std::uint64_t(y) * bytesPerLine;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (std::uint32_t x = 0; x < width; ++x) {
            const uchar* p = row + x * bytesPerPixel;
            std::uint32_t value = 0;
            // Builds the pixel value from its most significant byte down. With byte order 0, the
            // bytes 33 22 11 00 are taken from the last to the first and give 0x00112233; a red
            // mask of 0x00FF0000 then yields 0x11.
            for (int b = 0; b < bytesPerPixel; ++b) {
                const int at = byteOrder == 0 ? bytesPerPixel - 1 - b : b;  // 0: least significant first
                value = (value << 8) | p[at];
            }
            int channel[3];
            // The channel values are passed on without scaling, which suits masks eight bits wide.
            for (int c = 0; c < 3; ++c)
                channel[c] = int((value & masks[c]) >> ShiftOfMask(masks[c]));
            out[x] = qRgb(channel[0], channel[1], channel[2]);
        }
    }
    return image;
}

} // namespace

// Asks done() first and looks at the clock afterwards, so the condition is tried at least once
// even with a timeout of zero. The wait can overrun the timeout by one sleep and by the time
// done() itself takes.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool WholeProgramToolsPresent()
{
    return !Tool("Xvfb").isEmpty() && !Tool("xdotool").isEmpty() && !Tool("xwd").isEmpty();
}

// ---- XDisplay ---------------------------------------------------------------

XDisplay::XDisplay(int width, int height)
{
    // -displayfd picks a free display and writes its number to standard output.
    m_server.start(Tool("Xvfb"), {"-displayfd", "1", "-screen", "0",
                                  QString("%1x%2x24").arg(width).arg(height), "-nolisten", "tcp",
                                  "-noreset", "-nocursor", "-fbdir",
                                  QString::fromStdString(m_frameBuffer.Path())});
    // The constructor has no result to return: on each early return m_name keeps its empty value,
    // and only a server that reported its number gets a name.
    if (!m_server.waitForStarted(5000))
        return;
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // The newline shows that the number is complete. Without waiting for it, the "1" of a "12"
    // that arrives in two pieces could be taken for the display.
    while (!number.contains('\n') && clock.elapsed() < 15000) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
        if (m_server.state() != QProcess::Running)
            return;
    }
    if (number.trimmed().isEmpty())
        return;
    // The output "12\n" becomes ":12", the form DISPLAY and xwd's -display expect.
    m_name = ":" + QString::fromLatin1(number.trimmed());
}

XDisplay::~XDisplay()
{
    // The server is asked to end first, which lets it remove its lock file and socket, and is
    // killed only after five seconds. The last wait collects the killed process.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(2000);
    }
}

// Runs one xdotool command on this display. A timeout, a crash and a non-zero exit code all give
// nullopt, while a command that succeeds without printing gives an empty string. A search without
// a match exits non-zero, so callers that look for windows test for both.
std::optional<QString> XDisplay::XDoTool(const QStringList& arguments, std::chrono::milliseconds timeout) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_name);
    tool.setProcessEnvironment(environment);
    tool.start(Tool("xdotool"), arguments);
    if (!tool.waitForFinished(int(timeout.count()))) {
        // The process is killed and waited for here so that the QProcess is not destroyed while
        // its tool still runs.
        tool.kill();
        tool.waitForFinished(1000);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QImage XDisplay::Xwd(const QStringList& arguments) const
{
    QProcess dump;
    dump.start(Tool("xwd"), QStringList{"-display", m_name, "-silent"} + arguments);
    if (!dump.waitForFinished(15000) || dump.exitCode() != 0)
        return {};
    return DecodeXwd(dump.readAllStandardOutput());
}

QImage XDisplay::Screenshot() const
{
    // Xvfb keeps the screen in this file because of -fbdir, so a picture needs no further process.
    // If the file cannot be opened or decoded, xwd asks the server for the root window instead.
    QFile screen(QString::fromStdString(m_frameBuffer.File("Xvfb_screen0")));
    if (screen.open(QIODevice::ReadOnly)) {
        QImage picture = DecodeXwd(screen.readAll());
        if (!picture.isNull())
            return picture;
    }
    return Xwd({"-root"});
}

QImage XDisplay::WindowShot(const QString& windowId) const
{
    return Xwd({"-id", windowId});
}

// ---- WholeProgram -----------------------------------------------------------

WholeProgram::WholeProgram(Options options)
    : m_options(std::move(options)), m_display(m_options.screen.width(), m_options.screen.height())
{
}

WholeProgram::~WholeProgram()
{
    if (m_program.state() != QProcess::NotRunning)
        Stop(5s);
    if (m_standin.state() != QProcess::NotRunning) {
        m_standin.terminate();
        if (!m_standin.waitForFinished(5000))
            m_standin.kill();
        m_standin.waitForFinished(2000);
    }
}

// The display is checked first, and && keeps the program from starting without its data server.
// StartStandin also stores the environment in m_program that StartProgram completes.
bool WholeProgram::Start()
{
    if (!m_display.IsRunning()) {
        m_failure = "the X server (Xvfb) did not start";
        return false;
    }
    return StartStandin() && StartProgram();
}

bool WholeProgram::StartAgain(const QStringList& programArguments)
{
    if (m_program.state() != QProcess::NotRunning) {
        m_failure = "the program still runs";
        return false;
    }
    // Called for its side effect: it moves the ended run's error output into m_programErrors
    // before the same QProcess is started anew.
    ProgramErrors();
    m_options.programArguments = programArguments;
    return StartProgram();
}

// Changes the options only, so a running program does not notice; the value takes effect at the
// next StartProgram. An earlier entry of the same name is dropped first, which leaves one entry
// for the name.
void WholeProgram::SetProgramEnvironment(const QString& name, const QString& value)
{
    auto& environment = m_options.environment;
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [&name](const auto& entry) { return entry.first == name; }),
                      environment.end());
    environment.emplace_back(name, value);
}

bool WholeProgram::StartStandin()
{
    // Three stocks ports, the forex port, the web service.
    const std::vector<std::uint16_t> ports = FreePorts(5);
    if (ports.size() != 5) {
        m_failure = "no free loopback ports";
        return false;
    }
    m_standin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // This branch leaves m_standinPorts unset, so RestartStandin has no ports to ask for in this
    // mode and returns false.
    if (m_options.standinOnUsualPorts)
        return StartStandinOnUsualPorts(StandinData());
    m_standinPorts = ports;
    if (!RunStandin()) {
        m_failure = "the stand-in data server did not start";
        return false;
    }
    QProcessEnvironment environment = ProgramEnvironment(m_options.plainLocale);
    const std::vector<std::uint16_t>& served = m_standinPorts;
    environment.insert("QRN_KDS_HOST", "127.0.0.1");
    environment.insert("QRN_KDS_STOCKS_PORTS", PortList(served, 0, 3));
    environment.insert("QRN_KDS_FOREX_PORT", QString::number(served[3]));
    environment.insert("QRN_YQ_HOST", QString("127.0.0.1:%1").arg(served[4]));
    // The intraday files and the web service share the fifth port.
    environment.insert("QRN_INTRADAY_HOST", QString("127.0.0.1:%1").arg(served[4]));
    m_program.setProcessEnvironment(environment);
    return true;
}

QString WholeProgram::StandinData() const
{
    return m_options.standinData.empty() ? QString(QRN_STANDIN_DATA) : QString::fromStdString(m_options.standinData);
}

// The stand-in's arguments asking for the ports of m_standinPorts.
QStringList WholeProgram::StandinArguments() const
{
    // Needs m_standinPorts to hold five ports in the order stocks, stocks, stocks, forex, web. The
    // test's own arguments follow the built ones.
    const std::vector<std::uint16_t>& ports = m_standinPorts;
    return QStringList{"--data", StandinData(), "--stocks-ports", PortList(ports, 0, 3), "--forex-port",
                       QString::number(ports[3]), "--web-port", QString::number(ports[4]), "--tick-ms",
                       QString::number(m_options.tickMs)} +
           m_options.standinArguments;
}

bool WholeProgram::RunStandin()
{
    // The stand-in names the ports it serves: a port another test running
    // beside this one took after it was chosen is replaced by a free one. The
    // first start takes the ports served; a restart must get the same ones,
    // which the program was told.
    const bool restart = m_standinStarted;
    const QString portsFile = QString::fromStdString(Home()) + "/standin-ports";
    // The old file has to go before the start. Otherwise a restart would find the earlier run's
    // file at once and stop waiting before the new process has written its own.
    QFile::remove(portsFile);
    m_standin.start(QRN_STANDIN_PROGRAM, StandinArguments() + QStringList{"--ports-file", portsFile});
    if (!m_standin.waitForStarted(5000) ||
        !WaitUntil([&] { return QFile::exists(portsFile) || m_standin.state() == QProcess::NotRunning; }, 60s))
        return false;
    const std::optional<std::vector<std::uint16_t>> served = ServedPorts(portsFile);
    // On a first start other ports than those asked for are accepted and stored. On a restart a
    // difference is a failure, since the running program would keep calling the old ones.
    if (!served || (restart && *served != m_standinPorts))
        return false;
    m_standinPorts = *served;
    m_standinStarted = true;
    const std::vector<std::uint16_t>& ports = m_standinPorts;
    // The ports file alone does not prove that connections are taken, so the first stocks port,
    // the forex port and the web port are tried. The second and third stocks ports are not probed.
    return WaitUntil([&] { return Accepts(ports[0]) && Accepts(ports[3]) && Accepts(ports[4]); }, 60s);
}

bool WholeProgram::KillStandin()
{
    if (m_standin.state() == QProcess::NotRunning)
        return false;
    m_standin.kill();
    return m_standin.waitForFinished(5000);
}

// SIGSTOP freezes the process without closing its sockets: connections stay open but nothing is
// answered, unlike after KillStandin. A stopped process acts on SIGTERM only after ResumeStandin,
// so destroying the object while paused waits out the five seconds and then kills.
bool WholeProgram::PauseStandin()
{
    return m_standin.state() == QProcess::Running && ::kill(static_cast<pid_t>(m_standin.processId()), SIGSTOP) == 0;
}

bool WholeProgram::ResumeStandin()
{
    return m_standin.state() == QProcess::Running && ::kill(static_cast<pid_t>(m_standin.processId()), SIGCONT) == 0;
}

// Freezes the program while its windows stay on the screen. If Stop is called before
// ResumeProgram, SIGTERM stays pending for the whole grace period and the result is nullopt.
bool WholeProgram::PauseProgram()
{
    return m_program.state() == QProcess::Running && ::kill(static_cast<pid_t>(m_program.processId()), SIGSTOP) == 0;
}

bool WholeProgram::ResumeProgram()
{
    return m_program.state() == QProcess::Running && ::kill(static_cast<pid_t>(m_program.processId()), SIGCONT) == 0;
}

bool WholeProgram::RestartStandin()
{
    return m_standin.state() == QProcess::NotRunning && !m_standinPorts.empty() && RunStandin();
}

bool WholeProgram::StartStandinOnUsualPorts(const QString& data)
{
    const QString portsFile = QString::fromStdString(Home()) + "/standin-ports";
    m_standin.start(QRN_STANDIN_PROGRAM, QStringList{"--data", data, "--web-port", "60190", "--tick-ms",
                                                     QString::number(m_options.tickMs), "--ports-file", portsFile} +
                                             m_options.standinArguments);
    if (!m_standin.waitForStarted(5000) ||
        !WaitUntil([&] { return QFile::exists(portsFile) || m_standin.state() == QProcess::NotRunning; }, 60s) ||
        !QFile::exists(portsFile)) {
        m_failure = "the stand-in data server did not start";
        return false;
    }
    QProcessEnvironment environment = ProgramEnvironment(m_options.plainLocale);
    environment.insert("QRN_KDS_HOST", "127.0.0.1");
    for (const QString& line : ReadFileText(portsFile.toStdString()).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            environment.insert(line.left(equals), line.mid(equals + 1));
    }
    for (const char* name : {"QRN_KDS_STOCKS_PORTS", "QRN_KDS_FOREX_PORT", "QRN_YQ_HOST"}) {
        if (!environment.contains(name)) {
            m_failure = std::string("the stand-in's ports file names no ") + name;
            return false;
        }
    }
    // The intraday files come from the web stand-in, as ./run.sh sets it.
    if (!environment.contains("QRN_INTRADAY_HOST"))
        environment.insert("QRN_INTRADAY_HOST", environment.value("QRN_YQ_HOST"));
    m_program.setProcessEnvironment(environment);
    return true;
}

// Lies under the same folder that StartProgram sets as HOME. StartProgram also removes
// XDG_DATA_HOME, which would otherwise take the place of ~/.local/share.
std::string WholeProgram::DataFolder() const
{
    return Home() + "/.local/share/QRN-KV";
}

// Settings a new user would not have, written before the program first runs.
bool WholeProgram::SeedSettings()
{
    // With the video left on and no string settings there is nothing to seed, and the program
    // starts without a settings file, as for a new user.
    if (m_options.showHowToVideo && m_options.stringSettings.empty())
        return true;
    const QString folder = QString::fromStdString(DataFolder());
    QFile ini(folder + "/QRNKV.INI");
    // An existing file is left alone, so a second start keeps what the program saved; settings
    // added to the options after the first run are not written.
    if (ini.exists())
        return true;
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        !ini.open(QIODevice::WriteOnly)) {
        m_failure = "the settings file could not be written";
        return false;
    }
    std::string text;
    // Keys are written in the encoded form that EncodePrefKey gives, values as plain text. A
    // section heading appears only when it has at least one entry.
    if (!m_options.showHowToVideo)
        text += "[LITTLE_BOOLS]\n" + EncodePrefKey("SHOW_HOWTO_VIDEO") + "=0\n";
    if (!m_options.stringSettings.empty()) {
        text += "[STRINGS]\n";
        for (const auto& [key, value] : m_options.stringSettings)
            text += EncodePrefKey(key) + "=" + value + "\n";
    }
    ini.write(QByteArray::fromStdString(text));
    return ini.flush() && ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

bool WholeProgram::StartProgram()
{
    if (!SeedSettings())
        return false;
    // Starts from what StartStandin stored in m_program. The result is stored there again, so a
    // variable set for one run is still present at the next unless it is overwritten or removed
    // here.
    QProcessEnvironment environment = m_program.processEnvironment();
    environment.insert("DISPLAY", m_display.Name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", QString::fromStdString(Home()));
    // These could lead the program from the test's home folder to the caller's folders, or to the
    // caller's desktop session instead of the test's display.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                             "XDG_DESKTOP_DIR", "QRN_DATA_FOLDER", "DBUS_SESSION_BUS_ADDRESS",
                             "WAYLAND_DISPLAY"})
        environment.remove(name);
    // The test's own entries come last, so they win over everything above, and can bring back a
    // variable that was just removed.
    for (const auto& [name, value] : m_options.environment)
        environment.insert(name, value);
    m_program.setProcessEnvironment(environment);
    m_program.setWorkingDirectory(QString::fromStdString(Home()));
    m_program.start(QRN_PROGRAM, m_options.programArguments);
    if (!m_program.waitForStarted(10000)) {
        m_failure = "the program did not start";
        return false;
    }
    return true;
}

bool WholeProgram::ProgramRunning() const
{
    // QProcess learns of the end only when it reads of it; look without waiting.
    if (m_program.state() == QProcess::Running)
        m_program.waitForFinished(0);
    return m_program.state() == QProcess::Running;
}

// Returns true at once when the program is not running, so it can be called after the end was
// already noticed.
bool WholeProgram::WaitForProgramEnd(std::chrono::milliseconds timeout)
{
    return m_program.state() == QProcess::NotRunning || m_program.waitForFinished(int(timeout.count()));
}

// Gives the id of the first visible window whose title matches the regular expression, or an empty
// string after the timeout or once the program has ended.
QString WholeProgram::WaitForWindow(const QString& titlePattern, std::chrono::milliseconds timeout)
{
    QString found;
    WaitUntil(
        [&] {
            const auto ids = m_display.XDoTool({"search", "--onlyvisible", "--name", titlePattern}, 5s);
            if (ids && !ids->trimmed().isEmpty()) {
                found = ids->trimmed().split('\n').first();
                return true;
            }
            // The program's end counts as done, since no window can come any more; found stays
            // empty, and the caller need not sit out the timeout.
            return !ProgramRunning();
        },
        timeout);
    return found;
}

// Waits until two pictures taken 300 ms apart are equal. After 20 rounds, about six seconds of
// sleep, it returns the last picture even if the screen still changes, and that picture can be
// null.
QImage WholeProgram::SettledScreenshot()
{
    QImage last = m_display.Screenshot();
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(300);
        QImage next = m_display.Screenshot();
        if (!next.isNull() && !last.isNull() && next == last)
            return next;
        last = next;
    }
    return last;
}

QImage WholeProgram::ScreenshotWhen(const std::function<bool(const QImage&)>& seen, std::chrono::milliseconds timeout)
{
    using namespace std::chrono_literals;
    // Counts the pauses only, not the time the pictures and seen() take. A timeout of 1000 ms
    // gives five looks, at 0, 250, 500, 750 and 1000, and a timeout of zero still gives one.
    for (auto waited = 0ms; waited <= timeout; waited += 250ms) {
        const QImage shot = m_display.Screenshot();
        if (!shot.isNull() && seen(shot))
            return shot;
        QThread::msleep(250);
    }
    return {};
}

QImage WholeProgram::SettledScreenshotWhen(const std::function<bool(const QImage&)>& seen,
                                           std::chrono::milliseconds timeout)
{
    // The condition only decides when to begin settling. The picture returned is a later one and
    // is not shown to seen() again.
    return ScreenshotWhen(seen, timeout).isNull() ? QImage() : SettledScreenshot();
}

// Builds the variables that make a program started with them see the given moment as now, by
// loading libfaketime into it. The clock runs on from there. An empty result means that the
// library is not installed.
std::vector<std::pair<QString, QString>> ComputerClockAt(const QDateTime& moment)
{
    // The library that serves threaded programs, wherever the architecture keeps it.
    QString library;
    for (const QFileInfo& folder : QDir("/usr/lib").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo candidate(folder.filePath() + "/faketime/libfaketimeMT.so.1");
        if (candidate.exists())
            library = candidate.filePath();
    }
    if (library.isEmpty())
        return {};
    // An offset from the real clock, which no time zone reads otherwise.
    const qint64 offset = QDateTime::currentSecsSinceEpoch() - moment.toSecsSinceEpoch();
    // AddressSanitizer refuses to start when another library is loaded ahead of its runtime, as
    // LD_PRELOAD does, so that check is turned off. The caller's options are kept: "a=1" becomes
    // "a=1:verify_asan_link_order=0".
    QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    sanitizer += QString(sanitizer.isEmpty() ? "" : ":") + "verify_asan_link_order=0";
    // The sign is turned round because the offset is now minus the moment: an hour back is 3600
    // and becomes "-3600s", a minute ahead is -60 and becomes "+60s". The monotonic clock stays
    // real.
    return {{"LD_PRELOAD", library},
            {"FAKETIME", QString("%1%2s").arg(offset > 0 ? "-" : "+").arg(std::abs(offset))},
            {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
            {"ASAN_OPTIONS", sanitizer}};
}

QString SessionMomentAWeekBack()
{
    // Goes back a week and then on to a weekday, where Monday is 1. On a Sunday, seven days back
    // is again a Sunday, so two more steps lead to the Friday nine days ago. Only weekends are
    // skipped.
    QDate day = QDate::currentDate().addDays(-7);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day.toString("yyyy-MM-dd") + " 11:00";
}

// A file that cannot be opened gives an empty string, the same as an empty file; callers that must
// tell them apart have to check first.
QString ReadFileText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QRect WholeProgram::WindowGeometry(const QString& windowId)
{
    const auto text = m_display.XDoTool({"getwindowgeometry", "--shell", windowId});
    if (!text)
        return {};
    // The --shell form prints one NAME=value pair on a line, so "WIDTH=800" sets values[2] to 800.
    // A name that is not printed leaves its 0, while a failed command has already returned an
    // empty rectangle.
    int values[4] = {0, 0, 0, 0};
    const char* names[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    for (const QString& line : text->split('\n'))
        for (int i = 0; i < 4; ++i)
            if (line.startsWith(names[i]))
                values[i] = line.mid(int(std::strlen(names[i]))).toInt();
    return QRect(values[0], values[1], values[2], values[3]);
}

bool WholeProgram::Focus(const QString& windowId)
{
    // --sync waits until the focus has really moved; keys sent earlier would reach the window
    // focused before.
    return m_display.XDoTool({"windowfocus", "--sync", windowId}).has_value();
}

// Types into whichever window has the focus, so Focus comes first. At 20 ms a character the 60
// seconds allow for roughly 3000 characters.
bool WholeProgram::Type(const QString& text)
{
    return m_display.XDoTool({"type", "--delay", "20", text}, 60s).has_value();
}

bool WholeProgram::Key(const QString& keys)
{
    return m_display.XDoTool({"key", "--delay", "50", keys}).has_value();
}

// The position is in screen coordinates, not relative to a window. Moving and clicking go in one
// xdotool call, and --sync holds the click back until the pointer has arrived.
bool WholeProgram::Click(int x, int y, int button)
{
    return m_display.XDoTool({"mousemove", "--sync", QString::number(x), QString::number(y), "click",
                              QString::number(button)})
        .has_value();
}

bool WholeProgram::AnswerFileDialog(const QString& title, const std::string& path)
{
    using namespace std::chrono_literals;
    const QString dialog = WaitForWindow(title, 20s);
    const auto visible = [&] {
        const auto ids = m_display.XDoTool({"search", "--onlyvisible", "--name", title}, 5s);
        return ids && !ids->trimmed().isEmpty();
    };
    // Ctrl+A selects the suggested name so that the typed path replaces it. Success needs the file
    // to exist and the dialog to be gone. A file already at that path meets the first condition
    // from the start, so only a new path shows that something was saved.
    return !dialog.isEmpty() && Focus(dialog) && Key("ctrl+a") && Type(QString::fromStdString(path)) &&
           Key("Return") && WaitUntil([&] { return std::filesystem::exists(path) && !visible(); }, 30s);
}

// Reaches the dialog through the File menu's keys. The pause between them lets the menu open, so
// that the "a" goes to the menu and not to the window behind it.
bool WholeProgram::SaveBookAs(const std::string& path)
{
    if (!Key("alt+f"))
        return false;
    SettledScreenshot();  // the menu open
    return Key("a") && AnswerFileDialog("^Save As$", path);
}

bool WholeProgram::AcceptLicenceAgreement()
{
    const QString dialog = WaitForWindow(kLicenceTitle);
    // The agreement opens with its OK button focused and "I accept" chosen.
    if (dialog.isEmpty() || !Focus(dialog) || !Key("Return"))
        return false;
    // The key press alone proves nothing, so this waits until no licence window is visible;
    // nullopt from the search is read as no match.
    return WaitUntil(
        [&] {
            const auto ids = m_display.XDoTool({"search", "--onlyvisible", "--name", kLicenceTitle}, 5s);
            return !ids || ids->trimmed().isEmpty();
        },
        90s);
}

bool WholeProgram::LogOnAsDemoUser()
{
    // A new user first accepts the licence agreement.
    const QString first = WaitForWindow(QString(kLicenceTitle) + "|" + kLogonTitle);
    if (first.isEmpty())
        return false;
    // The first wait matches either title and does not tell which one appeared, so the licence is
    // looked for by itself. A user who has already accepted goes straight to the logon.
    const auto licence = m_display.XDoTool({"search", "--onlyvisible", "--name", kLicenceTitle}, 5s);
    if (licence && !licence->trimmed().isEmpty() && !AcceptLicenceAgreement())
        return false;
    const QString dialog = WaitForWindow(kLogonTitle);
    if (dialog.isEmpty())
        return false;
    // The dialog opens with the user name field focused.
    if (!Focus(dialog) || !Key("ctrl+a") || !Type(kDemoUser) || !Key("Tab") || !Key("ctrl+a") ||
        !Type(kDemoPassword) || !Key("Return"))
        return false;
    // The logon counts as done when its dialog has gone. Whether the main window follows is for
    // the caller to check, as StartAsDemoUser does.
    return WaitUntil(
        [&] {
            const auto ids = m_display.XDoTool({"search", "--onlyvisible", "--name", kLogonTitle}, 5s);
            return !ids || ids->trimmed().isEmpty();
        },
        90s);
}

// Logs on with Control held down while the button is pressed and returns the main window's id.
// Unlike LogOnAsDemoUser it expects the licence agreement, so it suits a new user only.
QString WholeProgram::LogOnAsDemoUserHoldingControl()
{
    if (!AcceptLicenceAgreement())
        return {};
    const QString dialog = WaitForWindow(kLogonTitle);
    // After the password: the remember check box, then the stocks button.
    if (dialog.isEmpty() || !Focus(dialog) || !Key("ctrl+a") || !Type(kDemoUser) || !Key("Tab") ||
        !Key("ctrl+a") || !Type(kDemoPassword) || !Key("Tab") || !Key("Tab") ||
        !m_display.XDoTool({"keydown", "ctrl"}).has_value() || !Key("Return"))
        return {};
    // Control stays down in the X server between the xdotool calls, until the main window has come
    // or the wait is over. It is released in both cases, or later keys would arrive as Ctrl
    // combinations.
    const QString frame = WaitForWindow("^QRN KV");
    m_display.XDoTool({"keyup", "ctrl"});
    return frame;
}

// Takes a new object all the way to the main window and returns its id. On failure the result is
// empty and m_failure holds the reason, for the logon and window steps with the program's error
// output added.
QString WholeProgram::StartAsDemoUser()
{
    if (!Start())
        return {};
    if (!LogOnAsDemoUser()) {
        m_failure = "the logon did not finish: " + ProgramErrors().toStdString();
        return {};
    }
    const QString frame = WaitForWindow("^QRN KV");
    if (frame.isEmpty())
        m_failure = "the main window did not appear: " + ProgramErrors().toStdString();
    return frame;
}

QString WholeProgram::AcceptLicenceForLogonDialog()
{
    if (WaitForWindow(QString(kLicenceTitle) + "|" + kLogonTitle).isEmpty() || !AcceptLicenceAgreement())
        return {};
    return WaitForWindow(kLogonTitle);
}

// Waits for a second window titled exactly "QRN KV". The main window can bear the same title, so
// its id is passed as frame and left out. With several candidates the last one listed is returned.
QString WholeProgram::WaitForQuestion(const QString& frame, std::chrono::milliseconds timeout)
{
    QString found;
    WaitUntil(
        [&] {
            const auto ids = m_display.XDoTool({"search", "--onlyvisible", "--name", "^QRN KV$"}, 5s);
            for (const QString& id : ids ? ids->trimmed().split('\n') : QStringList())
                if (!id.isEmpty() && id != frame)
                    found = id;
            // The end of the program also ends the wait, with an empty result.
            return !found.isEmpty() || !ProgramRunning();
        },
        timeout);
    return found;
}

// Asks the program to end and gives its exit code. A crash, or a program that had to be killed
// after the grace period, gives nullopt; one that had already ended reports its result without a
// wait.
std::optional<int> WholeProgram::Stop(std::chrono::milliseconds grace)
{
    if (m_program.state() == QProcess::NotRunning)
        return m_program.exitStatus() == QProcess::NormalExit ? std::optional<int>(m_program.exitCode())
                                                              : std::nullopt;
    ::kill(pid_t(m_program.processId()), SIGTERM);
    if (!m_program.waitForFinished(int(grace.count()))) {
        m_program.kill();
        m_program.waitForFinished(5000);
        return std::nullopt;
    }
    // A program that SIGTERM itself ends counts as not exited normally, so a code is returned only
    // when it handles the signal and exits by its own means.
    if (m_program.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_program.exitCode();
}

QString WholeProgram::ProgramErrors()
{
    // Reading empties the buffer of the QProcess, so the text is gathered in m_programErrors. Each
    // call returns everything so far, including that of earlier runs read by StartAgain.
    m_programErrors += QString::fromUtf8(m_program.readAllStandardError());
    return m_programErrors;
}

// Describes the screen for a failure message, such as: windows shown: "EULA"; focus: "EULA". A
// window that closes between the search and the question for its name appears as "".
QString WholeProgram::WindowsShown()
{
    QStringList titles;
    const auto ids = m_display.XDoTool({"search", "--onlyvisible", "--name", "."}, 5s);
    for (const QString& id : ids ? ids->split('\n', Qt::SkipEmptyParts) : QStringList())
        titles << "\"" + m_display.XDoTool({"getwindowname", id}, 5s).value_or(QString()).trimmed() + "\"";
    const auto focused = m_display.XDoTool({"getwindowfocus", "getwindowname"}, 5s);
    return "windows shown: " + titles.join(", ") + "; focus: \"" + focused.value_or(QString()).trimmed() + "\"";
}

int CountChangedPixels(const QImage& image, const QImage& other, const QRect& rect)
{
    int changed = 0;
    // Only the part that lies in both pictures is compared. Pixels beyond either one are not
    // counted, and a null picture gives 0, so 0 alone does not prove that two pictures are equal.
    const QRect area = rect & image.rect() & other.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != other.pixel(x, y))
                ++changed;
    return changed;
}

// Counts the different colours within the part of rect that lies in the picture: an evenly filled
// area gives 1, an area outside the picture 0.
int CountColours(const QImage& image, const QRect& rect)
{
    QSet<QRgb> colours;
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// Finds the smallest rectangle round the pixels of exactly this colour. The comparison includes
// alpha, which is 255 in the screenshots, so colour has to be opaque, as qRgb makes it.
std::optional<QRect> BoundsOfColour(const QImage& image, const QRect& area, QRgb colour, int least)
{
    QRect found;
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) == colour) {
                // The rectangle grows by union: pixels at (3,4) and (7,9) give one that starts at
                // (3,4) and is 5 wide and 6 high.
                found |= QRect(x, y, 1, 1);
                ++count;
            }
    // Too few pixels count as not found, which keeps a few stray ones from passing for the thing
    // sought. With least at 0, an area without the colour gives an empty rectangle instead of
    // nullopt.
    if (count < least)
        return std::nullopt;
    return found;
}

// Gives a point to click on. It is the centre of the bounds, so a rectangle from (3,4) to (7,9)
// gives (5,6), and for a ring or scattered pixels that point need not have the colour itself.
std::optional<QPoint> MiddleOfColour(const QImage& image, const QRect& area, QRgb colour, int least)
{
    const std::optional<QRect> found = BoundsOfColour(image, area, colour, least);
    return found ? std::optional<QPoint>(found->center()) : std::nullopt;
}

} // namespace qrn::test
