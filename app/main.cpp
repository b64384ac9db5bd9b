#include "app/SampleChartView.h"
#include "foundation/DataFolder.h"
#include "platform/core/FileUtil.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Saves killed part-way leave their temporary files; the files they were
    // replacing are whole, so the leftovers go.
    qrn::RemoveLeftoverTemporaryFiles(GetDataFolder());
    SampleChartView view;
    view.show();
    return app.exec();
}
