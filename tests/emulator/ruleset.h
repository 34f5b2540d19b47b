// A small rule table for simulation tests: rows of cell texts, the model and its mirror,
// and a DMX output that records what it is given.
#pragma once

#include "conversion.h"
#include "dmxoutput.h"
#include "rulemirror.h"
#include "ruletable.h"

#include <QMap>
#include <QStandardItemModel>
#include <QStringList>

// Rule texts without SN: DMX, Status, Controller, Channel, Fixed, Fade In, Fade Out, Toggle, Enable.
inline QStringList rule(const QString &dmx, const QString &status, const QString &controller,
                        const QString &channel = "ALL", const QString &fixed = "OFF", const QString &in = "OFF",
                        const QString &out = "OFF", const QString &toggle = "OFF", const QString &enable = "ON")
{
    return {dmx, status, controller, channel, fixed, in, out, toggle, enable};
}

class RuleSet
{
public:
    explicit RuleSet(const QList<QStringList> &rows, const QString &channel = "1", double coefficient = 1.0)
        : model(0, RuleTable::ColumnCount)
    {
        for (int r = 0; r < rows.size(); ++r) {
            QList<QStandardItem *> items{new QStandardItem(QString::number(r + 1))};
            for (const QString &text : rows.at(r))
                items << new QStandardItem(text);
            model.appendRow(items);
        }
        RuleMirror::rebuild(&model, &mirror, &controllerMirror);
        source.table = &model;
        source.mirror = &mirror;
        source.channelText = channel;
        source.coefficient = coefficient;
    }

    QStandardItemModel model;
    QList<MirrorEntry> mirror, controllerMirror;
    RuleSource source;
};

class RecordingOutput : public DmxOutput
{
public:
    int channelValue(int dmx) const override { return values.value(dmx); }
    void publish(int dmx, int value) override
    {
        values[dmx] = value;
        published << value;
    }
    QMap<int, int> values;
    QList<int> published;
};
