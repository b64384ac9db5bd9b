/*
 * Keeps strings by number in one locked, process-wide table and finds binary resources by kind and
 * number. Load returns a copy, so a later Add or Clear cannot change a text already handed out.
 * The resource functions do not touch that table: LoadResourceBytes gets a path from
 * FindResourcePath and reads the file there.
 */
#include "platform/framework/StringTable.h"

#include <QDir>
#include <QFile>

#include <mutex>
#include <unordered_map>

namespace {

struct Strings {
    std::mutex lock;
    std::unordered_map<UINT, std::string> table;
};

Strings& Table()
{
    static Strings* strings = new Strings(); // lives to the end of the process
    return *strings;
}

} // namespace

void StringTable::Add(UINT id, const std::string& text)
{
    Strings& s = Table();
    std::lock_guard<std::mutex> guard(s.lock);
    // Adding a number again replaces its text.
    s.table[id] = text;
}

std::string StringTable::Load(UINT id)
{
    Strings& s = Table();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.table.find(id);
    return found != s.table.end() ? found->second : std::string();
}

// Tells a stored empty string from a missing one, which Load returns alike.
bool StringTable::Has(UINT id)
{
    Strings& s = Table();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.table.count(id) != 0;
}

void StringTable::Clear()
{
    Strings& s = Table();
    std::lock_guard<std::mutex> guard(s.lock);
    s.table.clear();
}

std::string LoadString(UINT id)
{
    return StringTable::Load(id);
}

std::optional<std::string> FindResourcePath(const std::string& kind, UINT id)
{
    // Keeps the lookup inside a single folder directly below the resource root.
    if (kind.empty() || kind.find('/') != std::string::npos || kind.find("..") != std::string::npos)
        return std::nullopt;
    const QString folder = QStringLiteral(":/") + QString::fromStdString(kind);
    const QString name = QString::number(id);
    if (QFile::exists(folder + "/" + name))
        return (folder + "/" + name).toStdString();
    // The dot in the pattern keeps 142 from matching 1422.png. Sorting by name settles the choice
    // between several extensions: 1422.bmp comes before 1422.png.
    const QStringList matches = QDir(folder).entryList({name + ".*"}, QDir::Files, QDir::Name);
    if (matches.isEmpty())
        return std::nullopt;
    return (folder + "/" + matches.first()).toStdString();
}

std::optional<std::string> LoadResourceBytes(const std::string& kind, UINT id)
{
    const auto path = FindResourcePath(kind, id);
    if (!path)
        return std::nullopt;
    QFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The length is passed because binary data may contain zero bytes, which would otherwise end
    // the string early.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
