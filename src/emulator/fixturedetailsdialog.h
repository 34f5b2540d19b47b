// The panel of one fixture's channels: remark, DMX channel and the live value as a bar.
#pragma once

#include "fixturerecords.h"

#include <QDialog>

class QLabel;
class QStandardItemModel;
class QTableView;

class FixtureDetailsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FixtureDetailsDialog(QWidget *parent = nullptr);

    void setFixtureName(const QString &name);
    void setChannelBindings(const QString &name, const QList<DmxChannel> &channels);
    QStandardItemModel *getDetailsModel() const;
    void clearAllData();
    // The name of the fixture shown, as it was given (names may contain ": ").
    QString getcurrentname() const;

    QLabel *fixtureNameLabel = nullptr;
    QTableView *detailsTableView = nullptr;

private:
    void setHeaders();

    QStandardItemModel *model = nullptr;
    QString currentName;
};
