#pragma once
// The coordinate-catalogue and plot-scheme print. For now an empty window
// shown modally over the objects it is given; the catalogue sheets, the
// plot scheme and the object-name button come with the map documents.

#include <QDialog>

#include <memory>
#include <vector>

class TGeoObj;
class TMapObj;

// The map the print draws with; the caller sets it before ShowKrdPrint.
// Not owned.
extern TMapObj* KrdPrintMap;

class TfmKrdPrint : public QDialog {
public:
    // The objects stay the caller's and must outlive the form.
    explicit TfmKrdPrint(const std::vector<std::unique_ptr<TGeoObj>>& objects, QWidget* parent = nullptr);

    int ObjectCount() const { return FObjectCount; }

private:
    int FObjectCount = 0;
};

// Opens the print modally for a non-empty list of coordinate objects and
// frees the form afterwards; nothing for an empty list.
void ShowKrdPrint(std::vector<std::unique_ptr<TGeoObj>>& objects);
