// What the box makes of one MIDI event: the matching rules, the target DMX value and how
// the value is reached (fixed value, coefficient, fade steps, toggle).
#pragma once

#include "rulemirror.h"

#include <QList>
#include <QString>

#include <optional>

class QStandardItemModel;

// The three kinds of event a rule answers.
enum class EventKind { CC = 0, Note = 1, AT = 2 };

// The outcome of converting one event.
struct ConversionResult
{
    int target = 0;   // DMX value the event drives toward, 0..255
    int fadeIn = -1;  // step per tick when rising; -1 is off (jump)
    int fadeOut = -1; // step per tick when falling; -1 is off (jump)
    int dmx = 0;      // DMX channel driven; 0 when no rule gives one
    int sn = 0;       // rule number that gave the DMX channel
    bool toggle = false;
    QList<int> matched; // SNs of the enabled rules the event matches, in row order
};

// The rules the conversion reads: the live rule model, the window's rule mirror, the
// selected MIDI channel text ("1".."16") and the conversion coefficient.
struct RuleSource
{
    const QStandardItemModel *table = nullptr;
    const QList<MirrorEntry> *mirror = nullptr;
    QString channelText = QStringLiteral("1");
    double coefficient = 1.0;
};

class Conversion
{
public:
    // "CC", "Note" or "AT".
    static QString statusWord(EventKind kind);

    // Converts an event of `kind` for number n with value v. Only enabled rules count:
    // the box ignores the others. `rows`, when given, are the only rows read (a RuleIndex
    // lookup); otherwise every row of the table is.
    static ConversionResult convert(const RuleSource &rules, EventKind kind, int n, int v,
                                    const QList<int> *rows = nullptr);

    // Whether releasing key n of a keyboard without Hold is ignored: the first enabled
    // rule of the keyboard's own kind for that note on the selected channel is toggled.
    static bool releaseIgnored(const RuleSource &rules, EventKind kind, int n, const QList<int> *rows = nullptr);

    // v x coefficient truncated, or the fixed value when there is one (a negative one
    // too, as a hand-edited file may hold); clamped to 0..255; 0 for v = 0.
    static int targetValue(int v, std::optional<int> fixed, double coefficient);

    // A Fade In / Fade Out text as a step per tick; -1 for "OFF" and for any text that is
    // not a positive number, since a step of 0 would never reach its target.
    static int fadeStep(const QString &text);

    // The Controller number of a Controller text ("60" or "60 / C4"); -1 when it is not a number.
    static int controllerNumber(const QString &text);
};
