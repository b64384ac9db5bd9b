/*
 * Paints a fixed set of small flags in memory and stores them as BMP files. Run() leaves a folder
 * that already holds a file alone; otherwise it walks the names in the table of Flags(), and for
 * each one WriteFlag() has DrawFlag() paint the picture, encodes it and stores it. A table entry
 * pairs a name, which also becomes the file name, with a closure that paints into a given
 * rectangle. The closures measure from 0,0, so that rectangle must start there, as the picture's
 * own does.
 */
#include "shell_ui/startup/FlagPictureMaker.h"

#include "foundation/Log.h"
#include "platform/core/FileUtil.h"

#include <QBuffer>
#include <QPainter>

#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

namespace FlagPictureMaker {

namespace {

namespace fs = std::filesystem;

using Painter = std::function<void(QPainter&, const QRect&)>;

// Three upright bands. The outer two get a third of the width, rounded down, and the middle one
// takes the rest, so no column stays unpainted: width 60 gives 20, 20, 20, and 61 would give 20,
// 21, 20.
Painter Vertical(QColor a, QColor b, QColor c)
{
    // The colours are captured by copy because the closure outlives this call: it is kept in the
    // static table.
    return [=](QPainter& p, const QRect& r) {
        const int w = r.width() / 3;
        p.fillRect(QRect(0, 0, w, r.height()), a);
        p.fillRect(QRect(w, 0, r.width() - 2 * w, r.height()), b);
        p.fillRect(QRect(r.width() - w, 0, w, r.height()), c);
    };
}

Painter Horizontal(QColor a, QColor b, QColor c)
{
    return [=](QPainter& p, const QRect& r) {
        // Here the rounding shows: height 40 gives 13 for the outer bands and 40 - 2 * 13 = 14 for
        // the middle one.
        const int h = r.height() / 3;
        p.fillRect(QRect(0, 0, r.width(), h), a);
        p.fillRect(QRect(0, h, r.width(), r.height() - 2 * h), b);
        p.fillRect(QRect(0, r.height() - h, r.width(), h), c);
    };
}

// A cross whose upright stands nearer the hoist.
Painter NordicCross(QColor field, QColor cross)
{
    return [=](QPainter& p, const QRect& r) {
        p.fillRect(r, field);
        // At 60 x 40 both bars are 8 thick; the upright starts at 60 * 5 / 16 = 18 and the
        // crossbar at (40 - 8) / 2 = 16. Multiplying before dividing matters, since 5 / 16 alone
        // is 0 in integers.
        const int bar = r.height() / 5;
        p.fillRect(QRect(r.width() * 5 / 16, 0, bar, r.height()), cross);
        p.fillRect(QRect(0, (r.height() - bar) / 2, r.width(), bar), cross);
    };
}

Painter CentredCross(QColor field, QColor cross)
{
    return [=](QPainter& p, const QRect& r) {
        p.fillRect(r, field);
        // The arms end short of the edges: at 60 x 40 they are 24 long and 8 thick, so the upright
        // covers x 26 to 33 and y 8 to 31.
        const int bar = r.height() / 5;
        const int arm = r.height() * 3 / 5;
        p.fillRect(QRect((r.width() - bar) / 2, (r.height() - arm) / 2, bar, arm), cross);
        p.fillRect(QRect((r.width() - arm) / 2, (r.height() - bar) / 2, arm, bar), cross);
    };
}

Painter Disc(QColor field, QColor disc)
{
    return [=](QPainter& p, const QRect& r) {
        p.fillRect(r, field);
        p.setRenderHint(QPainter::Antialiasing);
        // Without this the ellipse would get an outline from the painter's default black pen.
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        const int d = r.height() * 3 / 5;
        p.drawEllipse(QRect((r.width() - d) / 2, (r.height() - d) / 2, d, d));
    };
}

Painter Plain(QColor field)
{
    return [=](QPainter& p, const QRect& r) { p.fillRect(r, field); };
}

Painter Chequered()
{
    return [](QPainter& p, const QRect& r) {
        // A quarter of the height: 10 pixels at 40, which makes 4 rows of 6 cells, the top left
        // one white because 0 + 0 is even. The height must be at least 4, since with a cell of 0
        // the loops would not end.
        const int cell = r.height() / 4;
        for (int y = 0; y * cell < r.height(); ++y)
            for (int x = 0; x * cell < r.width(); ++x)
                p.fillRect(QRect(x * cell, y * cell, cell, cell), (x + y) % 2 ? Qt::black : Qt::white);
    };
}

// The single source of names and painters, built on first use. The map keeps its keys sorted, so
// names and files come out in alphabetical order.
const std::map<std::string, Painter>& Flags()
{
    static const std::map<std::string, Painter> flags = {
        {"Austria", Horizontal(QColor(200, 16, 46), Qt::white, QColor(200, 16, 46))},
        {"Belgium", Vertical(Qt::black, QColor(253, 218, 36), QColor(239, 51, 64))},
        {"Chequered", Chequered()},
        {"Denmark", NordicCross(QColor(200, 16, 46), Qt::white)},
        {"Finland", NordicCross(Qt::white, QColor(0, 47, 108))},
        {"France", Vertical(QColor(0, 85, 164), Qt::white, QColor(239, 65, 53))},
        {"Germany", Horizontal(Qt::black, QColor(221, 0, 0), QColor(255, 206, 0))},
        {"Green", Plain(QColor(0, 160, 0))},
        {"Ireland", Vertical(QColor(22, 155, 98), Qt::white, QColor(255, 136, 62))},
        {"Italy", Vertical(QColor(0, 146, 70), Qt::white, QColor(206, 43, 55))},
        {"Japan", Disc(Qt::white, QColor(188, 0, 45))},
        {"Netherlands", Horizontal(QColor(174, 28, 40), Qt::white, QColor(33, 70, 139))},
        {"Red", Plain(QColor(220, 0, 0))},
        {"Sweden", NordicCross(QColor(0, 106, 167), QColor(254, 204, 0))},
        {"Switzerland", CentredCross(QColor(218, 41, 28), Qt::white)},
        {"Yellow", Plain(QColor(255, 215, 0))},
    };
    return flags;
}

// Encodes into memory first, so a picture that cannot be encoded never touches the disk. False for
// an unknown name, a failed encoding or a failed write; the text in `error` is not passed on.
bool WriteFlag(const fs::path& folder, const std::string& name)
{
    const QImage picture = DrawFlag(name);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "BMP"))
        return false;
    std::string error;
    return qrn::WriteFileAtomically((folder / (name + ".bmp")).string(), bytes.constData(),
                                    static_cast<std::size_t>(bytes.size()), error);
}

} // namespace

std::vector<std::string> FlagNames()
{
    std::vector<std::string> names;
    for (const auto& [name, painter] : Flags())
        names.push_back(name);
    return names;
}

QImage DrawFlag(const std::string& name)
{
    const auto it = Flags().find(name);
    if (it == Flags().end())
        return {};
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill gives each one a value before the painter
    // runs.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    it->second(painter, picture.rect());
    return picture;
}

bool HoldsPictures(const std::string& flagFolder)
{
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be opened, or fails while being
    // read, ends the loop and counts as holding nothing.
    for (fs::directory_iterator it(flagFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        // Anything but a folder counts, whatever its extension, and so does an entry whose kind
        // cannot be read.
        if (!it->is_directory(kind))
            return true;
    }
    return false;
}

int Run(const std::string& dataFolder)
{
    const fs::path folder = fs::path(dataFolder) / "Flags";
    int written = 0;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        if (HoldsPictures(folder.string())) {
            QRN_LOG_DEBUG("FLAG_THREAD: Flag pictures found.\n");
            QRN_LOG_DEBUG("FLAG_THREAD: Thread operation completed, FLAG_THREAD exiting...\n");
            return 0;
        }
    } else if (!fs::create_directories(folder, ec) && !fs::is_directory(folder, ec)) {
        // create_directories also returns false when there was nothing to make, so the condition
        // looks for the folder once more and gets here only if it is still absent.
        QRN_LOG_ERROR("FLAG_THREAD: ERROR: Path could not be created.\n");
        return 0;
    }
    // A flag that fails is logged and the others still follow, so the result can be lower than the
    // number of names.
    for (const std::string& name : FlagNames()) {
        if (WriteFlag(folder, name))
            ++written;
        else
            QRN_LOG_ERROR("FLAG_THREAD: Flag picture %s could not be written.\n", name.c_str());
    }
    QRN_LOG_DEBUG("FLAG_THREAD: %d flag pictures made.\n", written);
    QRN_LOG_DEBUG("FLAG_THREAD: Thread operation completed, FLAG_THREAD exiting...\n");
    return written;
}

} // namespace FlagPictureMaker
