#pragma once
#include <QLabel>
#include <QString>

// A one-line label for texts of any length, such as the hints of the
// status bar: a text wider than the label is cut with "…" and shown whole
// as the tool tip. The label never asks for the width of its text, so a
// long text cannot widen the window.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return FFullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Elide();

    QString FFullText;
};
