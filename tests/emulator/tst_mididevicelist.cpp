// The device chooser's list: names, the box's renaming, and a choice that follows the name.
#include "mididevicelist.h"

#include <QtTest>

using Devices = QMap<QString, QString>;

// Each test fills a MidiDeviceList from a map of index to name and reads back its items or its
// choice.
class TestMidiDeviceList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesInMapOrder_data();
    void namesInMapOrder();
    void choiceFollowsTheName();
    void choiceOfAGoneDestinationIsNotPassedOn();
    void firstRowBeforeAnyChoice();
};

// Each row gives the index-to-name map, whether renaming applies, and the texts and indexes
// expected in list order.
void TestMidiDeviceList::namesInMapOrder_data()
{
    QTest::addColumn<Devices>("devices");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("indexes");

    const Devices box{{"0", "Midi Through Port-0"}, {"1", "ZKQ-1024 MIDI 1"}};
    // The box's raw name is replaced only when rename is true. The other entry keeps its name, and
    // indexes keep map order.
    QTest::newRow("at creation the box is renamed") << box << true
                                                    << QStringList{"Midi Through Port-0", "Quorvani ZKQ-1024"}
                                                    << QStringList{"0", "1"};
    QTest::newRow("rescans list the raw names") << box << false
                                                << QStringList{"Midi Through Port-0", "ZKQ-1024 MIDI 1"}
                                                << QStringList{"0", "1"};
    // Only the exact raw name is renamed, so a lowercase name is listed unchanged.
    QTest::newRow("renaming is case-sensitive") << Devices{{"0", "zkq-1024"}} << true << QStringList{"zkq-1024"}
                                                << QStringList{"0"};
    // Sending to our own input would feed every message back in (and Thru round and round).
    QTest::newRow("our own input is left out")
        << Devices{{"0", "Lumetra:Lumetra MIDI In"}, {"1", "ZKQ-1024 MIDI 1"}, {"2", "Lumetra:Lumetra MIDI In 130:0"}}
        << true << QStringList{"Quorvani ZKQ-1024"} << QStringList{"1"};
    Devices twelve;
    for (int i = 0; i < 12; ++i)
        twelve.insert(QString::number(i), QStringLiteral("dest %1").arg(i));
    // QMap orders string keys as text, so "10" and "11" sort before "2". The list keeps that order
    // and does not sort numerically.
    QTest::newRow("eleven or more in text order")
        << twelve << true
        << QStringList{"dest 0", "dest 1", "dest 10", "dest 11", "dest 2", "dest 3", "dest 4", "dest 5", "dest 6",
                       "dest 7", "dest 8", "dest 9"}
        << QStringList{"0", "1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9"};
}

void TestMidiDeviceList::namesInMapOrder()
{
    QFETCH(Devices, devices);
    QFETCH(bool, rename);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, indexes);
    MidiDeviceList list;
    list.fill(devices, rename);
    QStringList shown;
    QStringList keys;
    for (const MidiDeviceList::Item &item : list.items()) {
        shown << item.text;
        keys << item.index;
    }
    QCOMPARE(shown, texts);
    QCOMPARE(keys, indexes);
}

void TestMidiDeviceList::choiceFollowsTheName()
{
    MidiDeviceList list;
    // This first fill renames the box, and the later fill does not. The choice is still found
    // again, so matching survives the renaming.
    list.fill({{"0", "Through"}, {"1", "ZKQ-1024 MIDI 1"}, {"2", "Synth"}}, true);
    list.choose(1);
    QCOMPARE(list.chosenIndex(), 1);
    // Another destination appears in front of the box: the box moves one row down.
    list.fill({{"0", "Through"}, {"1", "Other"}, {"2", "ZKQ-1024 MIDI 1"}, {"3", "Synth"}}, false);
    QCOMPARE(list.chosenRow(), 2);
    QCOMPARE(list.chosenIndex(), 2);
    // The chosen row shows the raw name, because the refill was done without renaming.
    QCOMPARE(list.items().at(list.chosenRow()).text, QStringLiteral("ZKQ-1024 MIDI 1"));
}

// A choice whose destination disappears gives row and index −1. The choice is not moved to another
// row, yet it is remembered and restored when the same name returns.
void TestMidiDeviceList::choiceOfAGoneDestinationIsNotPassedOn()
{
    MidiDeviceList list;
    list.fill({{"0", "Through"}, {"1", "Box"}}, true);
    list.choose(1);
    list.fill({{"0", "Through"}}, false);
    QCOMPARE(list.chosenRow(), -1);
    QCOMPARE(list.chosenIndex(), -1);
    list.fill({}, false);
    QCOMPARE(list.chosenRow(), -1);
    // Plugged in again, at another index.
    list.fill({{"0", "Through"}, {"1", "Synth"}, {"2", "Box"}}, false);
    // The box comes back at index 2, behind a new entry, and is chosen again.
    QCOMPARE(list.chosenIndex(), 2);
}

void TestMidiDeviceList::firstRowBeforeAnyChoice()
{
    MidiDeviceList list;
    list.fill({}, true);
    // An empty list has no row to choose, so the result is −1.
    QCOMPARE(list.chosenRow(), -1);
    list.fill({{"3", "Late"}, {"4", "Later"}}, false);
    // Without any earlier choice, the first row is taken. Its map key "3" becomes index 3.
    QCOMPARE(list.chosenRow(), 0);
    QCOMPARE(list.chosenIndex(), 3);
}

QTEST_APPLESS_MAIN(TestMidiDeviceList)
#include "tst_mididevicelist.moc"
