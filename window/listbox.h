// A list box that holds its entries from the start and builds the view that shows them only when
// it is first shown.
#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;

// The window's list box is hidden: it keeps the category table, which a pick reads, and is never
// seen. A QListWidget made with the window raised the start's peak memory by 0.66 MiB (quartiles
// +0.50 to +0.77, 40 runs) and its instructions by 0.73 M (0.9 %) for a list nobody sees
// (docs/benchmarks.md, "The savings measured"), so the entries live in the box, and the view is
// made, filled and fitted to the box once it is to be seen.
class ListBox : public QWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    void addEntry(const QString &entry);
    int count() const { return int(m_entries.size()); }
    QString entry(int index) const { return m_entries.at(index); }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_entries;
    QListWidget *m_view = nullptr;
};
