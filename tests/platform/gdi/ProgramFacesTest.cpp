// The faces the program draws with: its own choice of face for the windows
// and for the classic faces books name, the fall-back where one is missing,
// and - so that a machine set up by scripts/setup.sh alone draws as the
// goldens were drawn - every face it resolves, and every locale the tests
// use, comes from a package that `scripts/setup.sh --tests` installs.
#include "platform/gdi/Font.h"
#include "platform/gdi/ProgramFaces.h"
#include "tests/support/FaceCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <cstring>
#include <locale.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;

// ---- The program's choice --------------------------------------------------------------------------------

TEST(ProgramFaces, TheWindowsFaceIsTheProgramsOwnThenItsFallbackThenTheSystemsDefault)
{
    const QString systemDefault = QFontInfo(QFont()).family();
    struct Case {
        QSet<QString> installed;
        QString expected;
    };
    const Case cases[] = {
        {{"DejaVu Sans", "Liberation Sans", "Nimbus Sans"}, "DejaVu Sans"},
        {{"Liberation Sans", "Nimbus Sans"}, "Liberation Sans"},
        {{"Nimbus Sans"}, systemDefault},
    };
    for (const Case& c : cases) {
        const QString family = gdi::UiFamily([&](const QString& face) { return c.installed.contains(face); });
        EXPECT_EQ(family, c.expected) << c.installed.values().join(", ").toStdString();
    }
}

TEST(ProgramFaces, TheClassicFacesAreDrawnWithTheProgramsFacesWhateverTheCase)
{
    struct Case {
        const char* asked;
        const char* family;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},         {"arial", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},   {"Georgia", "DejaVu Serif"},    {"MS Shell Dlg 2", gdi::kUiFace},
        {"Some Face A User Chose", "Some Face A User Chose"},
    };
    for (const Case& c : cases) {
        if (!QFontDatabase::hasFamily(c.family) && std::strcmp(c.asked, c.family) != 0)
            GTEST_FAIL() << FaceMismatch(c.family);
        EXPECT_EQ(gdi::ProgramFamily(c.asked).toStdString(), c.family) << c.asked;
    }
}

// A LOGFONT naming "Arial" (what books and the chart's code name) is drawn
// with Liberation Sans, whatever face fontconfig would give for "Arial".
TEST(ProgramFaces, AFontOfABookIsDrawnWithTheProgramsFace)
{
    LOGFONT lf{};
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "Arial");
    EXPECT_EQ(gdi::ToQFont(lf).family().toStdString(), "Liberation Sans");
    std::strcpy(lf.lfFaceName, "Georgia");
    EXPECT_EQ(gdi::ToQFont(lf).family().toStdString(), "DejaVu Serif");
}

TEST(ProgramFaces, AMissingFaceIsNamedWithWhatIsGivenAndThePackageToInstall)
{
    const std::string line = FaceMismatch("QRN Face That Is Nowhere");
    EXPECT_NE(line.find("QRN Face That Is Nowhere"), std::string::npos) << line;
    EXPECT_NE(line.find(GivenFace("QRN Face That Is Nowhere")), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    for (const FacePackage& face : ProgramFacePackages())
        EXPECT_EQ(FaceMismatch(face.family), "");
}

// ---- What the setup installs -----------------------------------------------------------------------------

// The standard output of a command, or nothing when it cannot run or fails.
std::optional<QString> RunCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "package NAME" and "locale NAME" lines of `scripts/setup.sh --tests --list`.
struct SetupLists {
    std::set<std::string> packages;
    std::set<std::string> locales;
};

SetupLists WhatTheSetupInstalls()
{
    SetupLists lists;
    const auto text = RunCommand("bash", {QRN_SOURCE_DIR "/scripts/setup.sh", "--tests", "--list"});
    if (!text)
        return lists;
    for (const QString& line : text->split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() != 2)
            continue;
        if (words[0] == "package")
            lists.packages.insert(words[1].toStdString());
        else if (words[0] == "locale")
            lists.locales.insert(words[1].toStdString());
    }
    return lists;
}

// The package that holds a file (dpkg -S), also through the links to it;
// empty when no package does.
std::string PackageOf(const QString& path)
{
    for (const QString& candidate : {path, QFileInfo(path).canonicalFilePath()}) {
        if (candidate.isEmpty())
            continue;
        const auto answer = RunCommand("dpkg", {"-S", candidate});
        if (!answer)
            continue;
        // "fonts-dejavu-core: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
        const QString first = answer->split('\n').first();
        const qsizetype colon = first.indexOf(':');
        if (colon > 0)
            return first.left(colon).toStdString();
    }
    return {};
}

// The file fontconfig serves for a family (what Qt draws it from).
QString FontFile(const std::string& family)
{
    return RunCommand("fc-match", {"-f", "%{file}", QString::fromStdString(family)}).value_or(QString());
}

class SetupPackagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RunCommand("dpkg", {"--version"}) || !RunCommand("fc-match", {"--version"}))
            GTEST_SKIP() << "no dpkg or fc-match here: the packages of a Debian machine cannot be asked";
        m_setup = WhatTheSetupInstalls();
        ASSERT_FALSE(m_setup.packages.empty()) << "scripts/setup.sh --tests --list named no package";
    }

    bool Installs(const std::string& package) const { return m_setup.packages.count(package) > 0; }

    SetupLists m_setup;
};

TEST_F(SetupPackagesTest, EveryFaceTheProgramDrawsWithComesFromAPackageTheSetupInstalls)
{
    for (const std::string& family : ProgramFaceFamilies()) {
        std::string brings;
        for (const FacePackage& face : ProgramFacePackages())
            if (family == face.family)
                brings = face.package;
        EXPECT_FALSE(brings.empty()) << "no package named for " << family << " in tests/support/FaceCheck.cpp";
        EXPECT_TRUE(brings.empty() || Installs(brings))
            << family << " comes with " << brings << ", which scripts/setup.sh --tests does not install";

        const QString file = FontFile(family);
        ASSERT_FALSE(file.isEmpty()) << "fontconfig serves no file for " << family;
        const std::string package = PackageOf(file);
        EXPECT_TRUE(!package.empty() && Installs(package))
            << "the program draws " << family << " (given: " << GivenFace(family) << ") from " << file.toStdString()
            << (package.empty() ? std::string(", which no package holds") : " of the package " + package)
            << "; scripts/setup.sh --tests does not install it" << (brings.empty() ? "" : " (" + family + " comes with " + brings + ")");
        EXPECT_EQ(FaceMismatch(family), "");
    }
}

// Every locale a test names (a name like de_DE.UTF-8 in tests/), generated
// by the setup from the package that holds its definition.
std::set<std::string> LocalesTheTestsUse()
{
    std::set<std::string> names;
    static const QRegularExpression name(QStringLiteral("\\b[a-z]{2,3}_[A-Z]{2}\\.UTF-8\\b"));
    QDirIterator files(QRN_SOURCE_DIR "/tests", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = name.globalMatch(text); match.hasNext();)
            names.insert(match.next().captured().toStdString());
    }
    return names;
}

TEST_F(SetupPackagesTest, EveryLocaleTheTestsUseIsGeneratedByTheSetupFromAPackageItInstalls)
{
    const std::set<std::string> used = LocalesTheTestsUse();
    EXPECT_TRUE(used.count("en_US.UTF-8")) << "the tests name no en_US.UTF-8";
    for (const std::string& locale : used) {
        EXPECT_TRUE(m_setup.locales.count(locale)) << "the tests use " << locale
                                                   << ", which scripts/setup.sh --tests does not generate";
        const std::string language = locale.substr(0, locale.find('.'));
        const QString definition = QStringLiteral("/usr/share/i18n/locales/") + QString::fromStdString(language);
        const std::string package = PackageOf(definition);
        EXPECT_TRUE(!package.empty() && Installs(package))
            << locale << " is defined in " << definition.toStdString()
            << (package.empty() ? std::string(", which no installed package holds") : " of the package " + package)
            << "; scripts/setup.sh --tests does not install it";
        locale_t handle = newlocale(LC_ALL_MASK, locale.c_str(), locale_t(nullptr));
        EXPECT_NE(handle, locale_t(nullptr)) << locale << " is not generated here (bash scripts/setup.sh --tests generates it)";
        if (handle)
            freelocale(handle);
    }
}

} // namespace
