// The list box's entries, and the view made for them when the box is first shown.
#include "listbox.h"

#include <QListWidget>

ListBox::ListBox(QWidget *parent)
    : QWidget(parent)
{ }

void ListBox::addEntry(const QString &entry)
{
    m_entries.append(entry);
    if (m_view)
        m_view->addItem(entry);
}

void ListBox::showEvent(QShowEvent *event)
{
    if (!m_view) {
        m_view = new QListWidget(this);
        m_view->setGeometry(rect());
        m_view->addItems(m_entries);
        // The box takes the focus for the view, as a list box does.
        setFocusProxy(m_view);
        m_view->show();
    }
    QWidget::showEvent(event);
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    if (m_view)
        m_view->setGeometry(rect());
    QWidget::resizeEvent(event);
}
