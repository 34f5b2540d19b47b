// A rule table for play tests: the rows given, from SN 1 on, each on its own DMX channel.
#pragma once

#include "ruletable.h"

#include <QList>
#include <QStandardItemModel>
#include <QString>

// Holds the cell texts of one rule; Toggle defaults to OFF, and the other cells are given by each
// test.
struct PlayRule
{
    QString status, controller, channel, enable;
    QString toggle = QStringLiteral("OFF");
};

inline QStandardItemModel *ruleModelWith(const QList<PlayRule> &rules, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    // After the empty rules are filled in, row r gets DMX r + 1, so each rule has its own channel,
    // and Fixed and both fades are set to OFF.
    RuleTable::fillEmptyRules(model);
    for (int r = 0; r < rules.size(); ++r) {
        const PlayRule &rule = rules.at(r);
        const QList<QPair<int, QString>> cells{
            {RuleTable::Dmx, QString::number(r + 1)}, {RuleTable::Status, rule.status},
            {RuleTable::Controller, rule.controller}, {RuleTable::Channel, rule.channel},
            {RuleTable::Fixed, QStringLiteral("OFF")}, {RuleTable::FadeIn, QStringLiteral("OFF")},
            {RuleTable::FadeOut, QStringLiteral("OFF")}, {RuleTable::Toggle, rule.toggle},
            {RuleTable::Enable, rule.enable}};
        for (const auto &[column, text] : cells)
            model->setItem(r, column, new QStandardItem(text));
    }
    return model;
}
