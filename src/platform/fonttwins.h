#pragma once
// The installed face for a font name that a template or a rich text uses:
// the metric twins of the fonts those texts were laid out with ("Arial" is
// drawn as "Liberation Sans", from fonts-liberation), so lines break and
// pages end where the texts expect. Other names stay as they are.

#include <QString>

QString TwinFontFamily(const QString& name);
