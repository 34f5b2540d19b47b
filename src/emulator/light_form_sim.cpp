// The conversion simulation's window side: key handlers, the fade timer and publishing.
#include "light_form.h"

void light_Form::onNoteOn(int, int) {}
void light_Form::onNoteOff(int, int) {}
void light_Form::updateFixtureDmxValue(int, int) {}
void light_Form::updateFixtureDmxValue_note(int, int) {}
void light_Form::updateFixtureDmxValue_at(int, int) {}
void light_Form::updateFixtureAttribute(int, int) {}

QList<QStringList> light_Form::findMatchingRows(const QString &, const QString &) const
{
    return {};
}
