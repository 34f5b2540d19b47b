/*
 * Checks that the program's text can be read. One test collects every non-ASCII character in the
 * source tree and asks whether the application font or any installed family has a glyph for it.
 * The other two show the main window and compare label and tooltip colours with
 * TextContrast::ratio against a floor of 4.5 : 1. backgroundOf finds the colour actually painted
 * behind a label.
 */
#include "testsupport.h"
#include "textcontrast.h"
#include "widget.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QSet>
#include <QToolTip>

// Every text of the program can be read: it stands out from what lies behind it, and some
// installed font has a glyph for each of its characters.
class TestLegible : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyCharacterHasAGlyph();
    void labelsStandOutFromTheirBackground();
    void columnTitleTooltipsAreReadable();
};

namespace {

// What is painted behind `widget`: the nearest of it and its parents that fills its
// background, else the window's.
QColor backgroundOf(const QWidget *widget)
{
    // Walks up from the widget itself. The first widget in the chain that paints its own
    // background decides the colour, using that widget's backgroundRole: one with auto-fill, one
    // with a styled background, or the top-level window.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground) || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget->palette().color(QPalette::Window);
}

} // namespace

void TestLegible::everyCharacterHasAGlyph()
{
    // The characters beyond ASCII in the program's own texts (sources and forms).
    QSet<char32_t> wanted;
    // Scans every .cpp, .h and .ui file under the source directory macro, including
    // subdirectories.
    QDirIterator files(QStringLiteral(LUMETRA_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString text = QString::fromUtf8(readAll(files.next()));
        // Converting to UCS-4 makes a character outside the BMP one code point rather than two
        // surrogates. Only code points above 0x7F are collected, so ASCII is left out of the
        // check.
        for (char32_t c : text.toUcs4()) {
            if (c > 0x7F)
                wanted.insert(c);
        }
    }
    // Fails if the scan found nothing, so a wrong directory cannot pass with an empty set.
    QVERIFY(!wanted.isEmpty());
    // The application font first, then every other family, as the font fallback looks.
    QStringList families{QApplication::font().family()};
    // The application font's family comes first and may appear again among the database families;
    // the repeat only costs a second lookup.
    families << QFontDatabase::families();
    QStringList missing;
    // A character passes if any one family has a glyph for it, as fallback would find it. The
    // characters that fail are gathered and reported together, separated by spaces.
    for (char32_t c : std::as_const(wanted)) {
        const bool found = std::any_of(families.cbegin(), families.cend(), [c](const QString &family) {
            return QFontMetrics(QFont(family)).inFontUcs4(c);
        });
        if (!found)
            missing << QString::fromUcs4(&c, 1);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no font shows: ") + missing.join(QLatin1Char(' '))));
}

void TestLegible::labelsStandOutFromTheirBackground()
{
    // Created before the Widget, so they exist for its whole life and are destroyed after it.
    ScratchDir dir;
    FakeUser user;
    Widget w;
    w.applyLook();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Lets queued layout and style work finish before any colours are read.
    QCoreApplication::processEvents();
    int checked = 0;
    for (QLabel *label : w.findChildren<QLabel *>()) {
        // Hidden labels and empty ones have nothing to read, so they are neither checked nor
        // counted.
        if (!label->isVisibleTo(&w) || label->text().isEmpty())
            continue;
        const QColor text = label->palette().color(label->foregroundRole());
        const QColor behind = backgroundOf(label);
        const double ratio = TextContrast::ratio(text, behind);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("\"%1\" (%2): %3 on %4 is %5 : 1")
                                              .arg(label->text(), label->objectName(), text.name(), behind.name())
                                              .arg(ratio, 0, 'f', 2)));
        ++checked;
    }
    // More than ten labels must have been checked, so a window whose labels were all hidden or
    // empty cannot pass with nothing tested.
    QVERIFY(checked > 10);
}

void TestLegible::columnTitleTooltipsAreReadable()
{
    ScratchDir dir;
    FakeUser user;
    Widget w;
    w.applyLook();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *title = w.findChild<QLabel *>(QStringLiteral("label_dmx"));
    QVERIFY(title);
    // Shows the title's tooltip as if the pointer rested two pixels into the label, so Qt creates
    // its tooltip label.
    QToolTip::showText(title->mapToGlobal(QPoint(2, 2)), title->toolTip(), title);
    QLabel *tip = nullptr;
    // First looks for the tooltip label by object name as a child of the application object, then
    // among the visible top-level widgets. QTRY_VERIFY repeats both searches until one finds it or
    // the timeout ends.
    QTRY_VERIFY((tip = qApp->findChild<QLabel *>(QStringLiteral("qtooltip_label")))
                || [&tip] {
                       for (QWidget *top : QApplication::topLevelWidgets()) {
                           if (top->objectName() == QStringLiteral("qtooltip_label") && top->isVisible())
                               tip = qobject_cast<QLabel *>(top);
                       }
                       return tip != nullptr;
                   }());
    // Polishing applies the tooltip palette before its colours are read.
    tip->ensurePolished();
    const QColor text = tip->palette().color(tip->foregroundRole());
    const QColor behind = tip->palette().color(tip->backgroundRole());
    QVERIFY2(TextContrast::ratio(text, behind) >= 4.5, qPrintable(text.name() + QStringLiteral(" on ") + behind.name()));
    // Hides the tooltip so it does not stay up into the next test function.
    QToolTip::hideText();
}

QTEST_MAIN(TestLegible)
#include "tst_legible.moc"
