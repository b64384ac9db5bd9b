// Printing: the client part of the back buffer, unchanged, scaled to the
// largest picture of the window's proportions that fits the printable page,
// at the page's top-left corner.
#include "shell_ui/ChartView.h"

#include "platform/framework/PrintDialogService.h"
#include "platform/framework/Services.h"
#include "shell_ui/PrinterSetup.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cstdio>

// Starts at the full page height and steps down until the truncated width fits, so the result
// stays within the page both ways. A view of 800 by 400 on a page of 1000 by 600 would start 1200
// wide and ends at 1000 by 500. A view too wide for even one unit of height gives 0 by 0, which
// PrintTo takes as nothing to draw.
CSize ChartView::FitToPage(CSize view, CSize page)
{
    if (view.cx <= 0 || view.cy <= 0 || page.cx <= 0 || page.cy <= 0)
        return CSize(0, 0);
    const double ratio = static_cast<double>(view.cx) / view.cy;
    // The largest height whose proportional width still fits.
    int height = page.cy;
    while (height > 0 && static_cast<int>(height * ratio) > page.cx)
        --height;
    return CSize(static_cast<int>(height * ratio), height);
}

void ChartView::PrintTo(QPagedPaintDevice& device)
{
    const int width = this->width();
    const int height = this->height();
    if (width <= 0 || height <= 0)
        return;
    const CSize picture = FitToPage(CSize(width, height), CSize(device.width(), device.height()));
    if (picture.cx <= 0 || picture.cy <= 0)
        return;
    QPainter painter(&device);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The widget's size is in logical pixels, but the source rectangle counts image pixels: at a
    // ratio of 1.5, a view 800 wide reads 1200 columns.
    const qreal ratio = m_backImage.devicePixelRatio();
    painter.drawImage(QRectF(0, 0, picture.cx, picture.cy), m_backImage, QRectF(0, 0, width * ratio, height * ratio));
}

void ChartView::OnFilePrint(bool withDialog)
{
    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterSetup(printer);
    if (withDialog) {
        PrintRequest request;
        if (!Services::PrintDialog().Print(printer, request, this))
            return;
    }
    PrintTo(printer);
}

bool ChartView::PrintToPdf(const std::string& path)
{
    const QString target = QString::fromStdString(path);
    const QString temporary = target + QStringLiteral(".part");
    {
        // The writer has its own block so that its file is finished before the size check and the
        // rename below.
        QPdfWriter writer(temporary);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        PrintTo(writer);
    }
    // A failure removes only the partial file; the target path is not touched before the rename.
    if (!QFile::exists(temporary) || QFile(temporary).size() == 0) {
        QFile::remove(temporary);
        return false;
    }
    if (std::rename(temporary.toStdString().c_str(), path.c_str()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}
