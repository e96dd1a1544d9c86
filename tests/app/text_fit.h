#pragma once
// Whether every text of a window shows whole: each label, check box, radio button, push
// button, group box title, list and edit field is measured with its font's metrics against
// the room its geometry gives the text, and each must lie inside its parent and clear of
// its text-bearing siblings.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>

namespace lumar::test {

inline QString Describe(const QWidget* w) {
  QString name = w->objectName();
  if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
  return name;
}

inline int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(u'\n')) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

// The text a widget shows and the rectangle the style gives it; false for a widget that
// shows no text of its own.
inline bool TextRoom(const QWidget* w, QString& text, QRect& room) {
  QStyle* style = w->style();
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (!label->pixmap().isNull() || label->text().isEmpty()) return false;
    text = label->text();
    const int margin = label->margin();
    room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    return true;
  }
  if (qobject_cast<const QToolButton*>(w) != nullptr) return false;  // pictures only
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
    if (button->text().isEmpty()) return false;
    text = button->text();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.rect = button->rect();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(w)) element = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(w)) element = QStyle::SE_RadioButtonContents;
    room = style->subElementRect(element, &option, button);
    if (element == QStyle::SE_PushButtonContents) {
      const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) / 2;
      room.adjust(margin, 0, -margin, 0);
    }
    return true;
  }
  if (auto* box = qobject_cast<const QGroupBox*>(w)) {
    if (box->title().isEmpty()) return false;
    text = box->title();
    // The title stands inside the frame's corners.
    room = box->rect().adjusted(8, 0, -8, 0);
    room.setHeight(QFontMetrics(box->font()).height());
    return true;
  }
  if (auto* list = qobject_cast<const QComboBox*>(w)) {
    for (int i = 0; i < list->count(); ++i) {
      if (WidestLine(list->fontMetrics(), list->itemText(i)) >
          WidestLine(list->fontMetrics(), text)) {
        text = list->itemText(i);
      }
    }
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.rect = list->rect();
    room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    return !text.isEmpty();
  }
  if (auto* field = qobject_cast<const QLineEdit*>(w)) {
    // The widest text the field is meant to hold.
    text = field->maxLength() <= 3 ? QStringLiteral("100") : field->text();
    if (text.isEmpty()) return false;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth = field->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    room = style->subElementRect(QStyle::SE_LineEditContents, &option, field);
    room.adjust(2, 0, -2, 0);  // the field's own horizontal margin
    return true;
  }
  return false;
}

// Every fault found in the window, one line each; empty when every text shows whole.
inline QStringList Misfits(QWidget* window) {
  QStringList faults;
  const auto widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(window)) continue;
    QString text;
    QRect room;
    if (!TextRoom(w, text, room)) continue;
    const QFontMetrics metrics(w->font());
    const int lines = static_cast<int>(text.count(u'\n')) + 1;
    const int wide = WidestLine(metrics, text);
    const int high = lines == 1 ? metrics.height() : lines * metrics.lineSpacing();
    const QString where = Describe(w) + QStringLiteral(" \"") + text + QStringLiteral("\"");
    // A pixel of slack: an advance and the room a style computes round differently.
    if (wide > room.width() + 1) {
      faults
          << QStringLiteral("%1: text %2 px wide in %3 px").arg(where).arg(wide).arg(room.width());
    }
    if (high > room.height() + 1) {
      faults
          << QStringLiteral("%1: text %2 px high in %3 px").arg(where).arg(high).arg(room.height());
    }
    QWidget* parent = w->parentWidget();
    if (parent != nullptr && w != window && !parent->rect().contains(w->geometry())) {
      faults << QStringLiteral("%1: runs out of %2").arg(where, Describe(parent));
    }
    if (parent == nullptr) continue;
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QString other_text;
      QRect other_room;
      if (other == w || !other->isVisibleTo(window) || !TextRoom(other, other_text, other_room)) {
        continue;
      }
      // Each pair once.
      if (widgets.indexOf(other) < widgets.indexOf(w)) continue;
      if (w->geometry().intersects(other->geometry())) {
        faults << QStringLiteral("%1: overlaps %2").arg(where, Describe(other));
      }
    }
  }
  return faults;
}

}  // namespace lumar::test
