// The dialog in which a fixture is composed: its rule channels, the channels of its colour
// attributes, its name and picture. "Ok" registers the fixture with the registry.
#pragma once

#include "channelselection.h"
#include "fixturerecords.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

class AddFixtureDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddFixtureDialog(QWidget *parent = nullptr);

    void resetDialog(const QList<QList<QString>> &rows);
    void resetDialog33(const QList<QList<QString>> &rows);
    void saveInitialState(const QList<ChannelInfo> &channels);
    void setChannelBindings2(const QList<ChannelInfo> &channels);
    void setFixtureName(const QString &name);
    QString getFixtureName() const;
    void clearFixtureName();
    void setNameFlage(bool show);
    bool getNameFlage() const;
    void loadpix(QString path);
    QString getPixName() const { return pixName; }
    QList<ChannelInfo> getSelectedChannels() const { return selection.selected(); }
    QMap<QString, int> getChannelBindings() const;
    QComboBox *getBrightnessComboBox() const { return brightnessComboBox; }
    QComboBox *getRedComboBox() const { return redComboBox; }
    QComboBox *getGreenComboBox() const { return greenComboBox; }
    QComboBox *getBlueComboBox() const { return blueComboBox; }

    // Asked on "Ok" before anything is registered: true refuses the name (the caller has told
    // the user why); the dialog then clears the name and stays open.
    std::function<bool(const QString &)> nameRefused;
    // Where chosen pictures are kept; the writable data location's "pix" folder by default.
    QString pixFolder;

    QList<int> releasedSNs;
    QList<ChannelInfo> initialChannels;
    QList<QList<QString>> channelsData;

    QListWidget *availableChannelsList = nullptr;
    QListWidget *selectedChannelsList = nullptr;
    QComboBox *brightnessComboBox = nullptr;
    QComboBox *redComboBox = nullptr;
    QComboBox *greenComboBox = nullptr;
    QComboBox *blueComboBox = nullptr;
    QLineEdit *fixtureNameLineEdit = nullptr;
    QCheckBox *showButton = nullptr;
    QLabel *label_7 = nullptr;
    QPushButton *pushButton_3 = nullptr;
    QPushButton *pushButton = nullptr;
    QPushButton *pushButton_2 = nullptr;
    // Brings the newest selected row to the middle of the list once it is laid out.
    QTimer *scrollTimer = nullptr;

public Q_SLOTS:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void reject() override;

private:
    QPersistentModelIndex scrollTarget;
    // Where an available row's channel is among the channels still available; -1 for a
    // row already taken.
    int availableIndexOf(const QListWidgetItem *item) const;
    void addAvailable(QListWidgetItem *item);
    void removeSelected(QPushButton *xButton);
    void insertSelectedRow(int at, const ChannelInfo &channel);
    void refillAvailable();
    void refillSelected();
    void updateChannelBindings();
    void updateChannelBindings2();
    void clearPicture();
    bool showPicture(const QString &path);
    QList<QComboBox *> colourBoxes() const;

    ChannelSelection selection;
    QString pixName;
};
