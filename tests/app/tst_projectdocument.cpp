/*
 * Tests ProjectDocument and AliasStore apart from the main window. The Fixture builds the rule and
 * remark models, an EditHistory over both, a view, the alias store and the document. It gives the
 * document two lambdas: one builds a stream of blank records, the other counts the records a load
 * delivers and queues a change to the rules. The tests drive edits, undo, redo, saving and
 * opening, and check the window title, the modified flag and the signals the document emits. A
 * data-driven test checks which alias file AliasStore::startupFile picks.
 */
#include "aliasstore.h"
#include "edithistory.h"
#include "mytableview.h"
#include "projectdocument.h"
#include "ruletable.h"
#include "tablestream.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

// The document and the alias store on their own: models, a history, and stand-ins for the
// window's stream builder and row loader.
class Fixture
{
public:
    // Both models are filled before the view takes rules and before the store and document are
    // given pointers to them. Members are destroyed in reverse order of declaration, so view goes
    // before history, remarks and rules.
    Fixture()
    {
        RuleTable::fillEmptyRules(&rules);
        RuleTable::resetRemarks(&remarks);
        view.setModel(&rules);
        aliases = new AliasStore(&rules, &view, &history, &view);
        document = new ProjectDocument(
            &remarks, &history, aliases,
            [] { return TableStream::build(QList<QByteArray>(RuleTable::RowCount, QByteArray(8, '\0'))); },
            [this](const QList<QByteArray> &records) {
                loaded = records.size();
                QMetaObject::invokeMethod(&rules, [this] { rules.item(0, RuleTable::Dmx)->setText("9"); },
                                          Qt::QueuedConnection);
            },
            &view);
    }
    // Runs the remark change inside an EditHistory::Step named Edit, so undo and redo act on it as
    // one step.
    void edit(int row, const QString &text)
    {
        EditHistory::Step step(&history, QStringLiteral("Edit"));
        remarks.item(row)->setText(text);
    }

    QStandardItemModel rules;
    QStandardItemModel remarks;
    EditHistory history{&rules, &remarks};
    MyTableView view;
    AliasStore *aliases = nullptr;
    ProjectDocument *document = nullptr;
    qsizetype loaded = -1;
};

class TestProjectDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void titleFollowsPathAndEdits();
    void tableFromElsewhereIsUnsavedOnlyWithAFile_data();
    void tableFromElsewhereIsUnsavedOnlyWithAFile();
    void saveThenOpenComesBackSaved();
    void aliasStoreStartsFromTheSavedNames_data();
    void aliasStoreStartsFromTheSavedNames();
};

void TestProjectDocument::titleFollowsPathAndEdits()
{
    Fixture f;
    QSignalSpy titles(f.document, &ProjectDocument::titleChanged);
    QCOMPARE(f.document->windowTitle(), QStringLiteral("Lumetra"));
    f.edit(0, "a");
    QCOMPARE(f.document->windowTitle(), QStringLiteral("Lumetra*"));
    f.document->setPath("/tmp/show.txt");
    QCOMPARE(f.document->windowTitle(), QStringLiteral("show.txt* - Lumetra"));
    // Undoing the only edit brings back the saved state, and the star goes.
    f.history.undo();
    QCOMPARE(f.document->windowTitle(), QStringLiteral("show.txt - Lumetra"));
    f.document->markModified();
    QVERIFY(f.document->isModified());
    f.history.redo();
    f.history.undo();
    // markModified sets the flag outside the history, so the redo and undo that follow leave it
    // set.
    QVERIFY(f.document->isModified()); // undo does not take back a change made elsewhere
    f.document->setSaved();
    QVERIFY(!f.document->isModified());
    // Five title changes: the edit, setPath, the undo, markModified and setSaved. The redo and
    // undo after markModified leave the title as it was, so they add none.
    QCOMPARE(titles.size(), 5);
}

void TestProjectDocument::tableFromElsewhereIsUnsavedOnlyWithAFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("modified");
    QTest::newRow("a project's table") << "show.txt" << true;
    QTest::newRow("no project") << "" << false;
}

void TestProjectDocument::tableFromElsewhereIsUnsavedOnlyWithAFile()
{
    QFETCH(QString, path);
    QFETCH(bool, modified);
    Fixture f;
    f.document->setPath(path);
    // Taking the table from the box clears the path at once, while the unsaved mark comes later;
    // that is why the first check sees it unmodified and QTRY_COMPARE waits.
    f.document->tableFromBox();
    // Bound to no file at once: a Save now asks for a name.
    QVERIFY(f.document->path().isEmpty());
    QVERIFY(f.document->isBoxTable());
    QVERIFY(!f.document->isModified());
    // With a path set before (show.txt), the table ends up unsaved; with no path, it ends up
    // unmodified.
    QTRY_COMPARE(f.document->isModified(), modified);
    QCOMPARE(f.document->windowTitle(),
             modified ? QStringLiteral("ZKQ-1024 table* - Lumetra") : QStringLiteral("ZKQ-1024 table - Lumetra"));
    // The title and display name use a fixed table name instead of a file name.
    QCOMPARE(f.document->displayName(), QStringLiteral("ZKQ-1024 table"));
}

void TestProjectDocument::saveThenOpenComesBackSaved()
{
    ScratchDir dir;
    FakeUser user;
    Fixture f;
    QSignalSpy used(f.document, &ProjectDocument::fileUsed);
    f.edit(5, "Strobe");
    QVERIFY(f.document->saveTo(dir.file("show.txt")));
    QVERIFY(!f.document->isModified());
    // A change made after saving, which the open must replace with the saved remark.
    f.edit(5, "changed");
    QVERIFY(f.document->open(dir.file("show.txt")));
    QCOMPARE(f.loaded, RuleTable::RowCount);
    QCOMPARE(RuleTable::cellText(&f.remarks, 5, 0), QStringLiteral("Strobe"));
    // The rows the load queued are in, and they count as the file's.
    QTRY_COMPARE(RuleTable::cellText(&f.rules, 0, RuleTable::Dmx), QStringLiteral("9"));
    // Runs anything queued after the row change before the flag is checked, so a late modified
    // mark would show here.
    QCoreApplication::processEvents();
    QVERIFY(!f.document->isModified());
    QCOMPARE(f.document->windowTitle(), QStringLiteral("show.txt - Lumetra"));
    // fileUsed fired twice: once for the save and once for the open.
    QCOMPARE(used.size(), 2);
}

void TestProjectDocument::aliasStoreStartsFromTheSavedNames_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("saved names") << "Aliases.txt" << "./Aliases.txt";
    QTest::newRow("default beside the program") << "bin/aliases/Aliases.txt" << "bin/aliases/Aliases.txt";
    QTest::newRow("default of an installed program") << "share/lumetra/aliases/Aliases.txt"
                                                     << "share/lumetra/aliases/Aliases.txt";
    // Nothing yet: the file beside the program is the one to create.
    QTest::newRow("none") << "" << "bin/aliases/Aliases.txt";
}

void TestProjectDocument::aliasStoreStartsFromTheSavedNames()
{
    QFETCH(QString, present);
    QFETCH(QString, chosen);
    ScratchDir dir;
    // bin always exists and is passed to startupFile as the program's directory.
    QVERIFY(QDir(dir.path()).mkpath("bin"));
    if (!present.isEmpty()) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(present).path()));
        writeFile(dir.file(present), "Spot\n");
    }
    // A name starting with ./ is left relative, so QFileInfo resolves it against the current
    // directory. For the first row that must be the scratch directory, where Aliases.txt was
    // written. Every other name is placed under the scratch directory.
    const QString expected = chosen.startsWith("./") ? chosen : dir.file(chosen);
    // With nothing present, the expected result is bin/aliases/Aliases.txt. With only the share
    // path present, it is that file.
    QCOMPARE(QFileInfo(AliasStore::startupFile(dir.file("bin"))).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
}

QTEST_MAIN(TestProjectDocument)
#include "tst_projectdocument.moc"
