#pragma once
// A memo bound to one text field of a data source's dataset (the notes
// window's memo among others): it shows the field of the current record,
// follows the dataset, and writes what the user types back into the record
// it was typed on (FieldDataLink tells how typed text is never dropped
// silently: a failed post keeps the text in the memo and raises).
//
// Line breaks are kept in the field as CR LF, as the memos of the system's
// tables always were; the memo shows them as its own line breaks. With no
// current record (no source, a closed or empty dataset) the memo is empty
// and read-only; on a read-only dataset or field it is read-only.

#include "database/controls/BoundControl.h"

#include <QPlainTextEdit>

#include <string>

class TDBMemo : public QPlainTextEdit, public BoundControl {
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    // Tries a last post of typed text; errors cannot be shown from here,
    // so owners call UpdateRecord themselves before they let the memo go.
    ~TDBMemo() override;

    DataControlRole Role() const override { return DataControlRole::Memo; }
    // Lets the binding go without posting, when its dataset is about to go
    // and a post has already failed (and was reported): the memo empties.
    void ReleaseDataSource() { FLink.Release(); }
    const std::string& DataField() const { return DataFieldName(); }

    // Posts typed text, then shows the field of the current record.
    void LoadRecord();
    // Whether the user may change the data at all (the rights of the one
    // logged on); off, the memo only shows.
    void SetEditAllowed(bool allowed) { SetControlReadOnly(!allowed); }
    // Text typed since the record was shown and not yet posted.
    bool TextModified() const { return FLink.IsModified(); }
    // The record the memo shows (0: none).
    int ShownRecNo() const { return FLink.ShownRecNo(); }

private:
    bool FLoading = false;
};
