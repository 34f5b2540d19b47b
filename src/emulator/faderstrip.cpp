/*
 * Builds a horizontally scrolling row of vertical 0..127 faders, one column per controller, with
 * the value above each slider and the controller name below it. The scroll area, row and "CC"
 * caption are built on the first createSliderWithLabel call, so the other methods find nothing to
 * work on before it. The four public lists stay index-aligned: entry i of sliders, valueLabels,
 * nameLabels and columns is one column, and the controller number is always read back from the
 * name label's text. Moves by the user reach listeners through faderMoved, while showValue updates
 * a fader without emitting it.
 */
#include "faderstrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The strip's look: sliders with the handle images, labels white on dark, both greyed
// out while a fader cannot be moved.
const char *const StripStyle =
    "QWidget#faderRow { background-color: #1a1a1a; }"
    "QLabel { color: white; background-color: #1a1a1a; font: bold 10px \"Arial\"; }"
    "QLabel:disabled { color: #404040; }"
    "QSlider { background-color: #1a1a1a; }"
    "QSlider::groove:vertical { background: #A3A3A3; width: 10px; border-radius: 4px; }"
    "QSlider::handle:vertical { image: url(:/IMG/yq.png); width: 22px; height: 22px; margin: -2px -6px; }"
    "QSlider::handle:vertical:disabled { image: url(:/IMG/y3.png); }"
    "QSlider::add-page:vertical { background: #39b54a; width: 10px; border-radius: 4px; }"
    "QSlider::sub-page:vertical { background: white; width: 10px; border-radius: 4px; }"
    "QSlider::add-page:vertical:disabled { background: #404040; }"
    "QSlider::sub-page:vertical:disabled { background: #D3D3D3; }";

// Shared by labels and sliders so every column has the same width.
constexpr int ColumnWidth = 24;
constexpr int LabelHeight = 16;

} // namespace

FaderStrip::FaderStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("faderStrip"));
}

QLabel *FaderStrip::makeLabel(const QString &text, QWidget *parent) const
{
    auto *label = new QLabel(text, parent);
    // A fixed box keeps value, name and caption labels the same size, so a changing number of
    // digits does not shift the column.
    label->setFixedSize(ColumnWidth, LabelHeight);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void FaderStrip::createSliderWithLabel(const QString &name)
{
    // Runs once: row stays null until the scroll area and its content exist.
    if (!row) {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        scrollArea = new QScrollArea(this);
        scrollArea->setObjectName(QStringLiteral("faderScrollArea"));
        scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A resizable widget lets the row take the area's height, so sliders stretch vertically
        // while overflowing columns scroll sideways.
        scrollArea->setWidgetResizable(true);
        scrollArea->setFrameShape(QFrame::NoFrame);
        // Set on the scroll area, the style sheet cascades to the row and to every column added
        // later.
        scrollArea->setStyleSheet(QLatin1String(StripStyle));
        outer->addWidget(scrollArea);

        row = new QWidget;
        row->setObjectName(QStringLiteral("faderRow"));
        // Without this attribute a plain QWidget does not paint the #faderRow background colour.
        row->setAttribute(Qt::WA_StyledBackground);
        rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        rowLayout->setSpacing(4);
        auto *caption = new QWidget(row);
        auto *captionLayout = new QVBoxLayout(caption);
        captionLayout->setContentsMargins(0, 0, 0, 0);
        captionLayout->addWidget(makeLabel(QStringLiteral("CC"), caption));
        captionLayout->addStretch();
        rowLayout->addWidget(caption);
        // After this block the layout holds the caption followed by a trailing stretch; columns
        // are inserted between them.
        rowLayout->addStretch();
        scrollArea->setWidget(row);
    }

    auto *column = new QWidget(row);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel *value = makeLabel(QStringLiteral("0"), column);
    auto *slider = new QSlider(Qt::Vertical, column);
    slider->setRange(0, 127);
    slider->setValue(0);
    slider->setFixedWidth(ColumnWidth);
    // Derived from the strip's height when the column is added: a 300 px strip gives 220, a 50 px
    // strip falls back to 16.
    slider->setMinimumHeight(qMax(LabelHeight, height() - 80));
    QLabel *label = makeLabel(name, column);
    layout->addWidget(value, 0, Qt::AlignHCenter);
    layout->addWidget(slider, 1, Qt::AlignHCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    // Before the trailing stretch.
    rowLayout->insertWidget(rowLayout->count() - 1, column);

    // Appended together so index i refers to the same column in every list.
    sliders << slider;
    valueLabels << value;
    nameLabels << label;
    columns << column;

    connect(slider, &QSlider::sliderPressed, this, &FaderStrip::dragStarted);
    connect(slider, &QSlider::sliderReleased, this, &FaderStrip::dragEnded);
    // The labels are captured by pointer; they share the column as parent with the slider, so they
    // outlive every signal of it.
    connect(slider, &QSlider::valueChanged, this, [this, value, label](int v) {
        value->setText(QString::number(v));
        // The controller is parsed from the name label; a name that is not a number gives 0, since
        // QString::toInt returns 0 on failure.
        Q_EMIT faderMoved(label->text().toInt(), v);
    });
}

void FaderStrip::applyStates(const std::array<PlaySurfaceRules::FaderState, PlaySurfaceRules::Notes> &states)
{
    for (int i = 0; i < columns.size(); ++i) {
        const int controller = nameLabels.at(i)->text().toInt();
        // A name outside 0..Notes-1 gets a default-constructed state instead of indexing past the
        // array.
        const bool known = controller >= 0 && controller < PlaySurfaceRules::Notes;
        const PlaySurfaceRules::FaderState state = known ? states[controller] : PlaySurfaceRules::FaderState();
        // Column children follow the column: enabling it enables slider and labels.
        columns.at(i)->setEnabled(state.enabled);
        columns.at(i)->setVisible(state.visible);
    }
    // The trailing stretch keeps the shown faders packed to the left.
    if (rowLayout) {
        // takeAt only detaches the last item, the stretch, so it is deleted here and a fresh one
        // appended; adjustSize then resizes the row to the shown columns so the scroll range
        // follows.
        delete rowLayout->takeAt(rowLayout->count() - 1);
        rowLayout->addStretch();
        row->adjustSize();
    }
}

bool FaderStrip::isDragging() const
{
    for (const QSlider *slider : sliders) {
        if (slider->isSliderDown())
            return true;
    }
    return false;
}

void FaderStrip::showValue(int controller, int value)
{
    for (int i = 0; i < sliders.size(); ++i) {
        QSlider *slider = sliders.at(i);
        // A held slider is skipped so an incoming value does not pull it from under the pointer;
        // every column with a matching name is updated, so repeated names all move.
        if (nameLabels.at(i)->text().toInt() != controller || slider->isSliderDown())
            continue;
        // Blocking valueChanged keeps the connected lambda from running, so no faderMoved is
        // emitted; the value label is therefore set by hand below.
        const QSignalBlocker block(slider);
        slider->setValue(value);
        // Read back from the slider because setValue clamps to 0..127: an incoming 200 shows 127.
        valueLabels.at(i)->setText(QString::number(slider->value()));
    }
}
