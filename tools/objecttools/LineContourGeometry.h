#pragma once
// The geometry of the contour built along a line or contour: the result's
// vertices from the source's and the options.
//
// Each source vertex is laid across the bisector of its two segments (the
// first and, on an open line, the last vertex across their segment): the
// strip centred on the source, or on one side of it, or with "outline only"
// just the offset side. With "by width" the offset grows by 1 / cos of the
// half-turn, so that both legs keep the full width (a mitre); with fillets
// the offset vertices of corners carry an arc value. Nothing guards against
// a strip that crosses itself at sharp turns: the preview shows it.

class TEditObj;
struct TLineContourParams;

// Empties `result` (it keeps its kind) and lays the source's vertices into
// it, every vertex through SetNextPoint in insert mode, so that the
// result's own duplicate option decides whether equal neighbours are kept.
// A source of fewer than two vertices leaves the result empty. The box of
// the result is made exact; its screen positions are the caller's.
void BuildContourAlongLine(const TLineContourParams& params, const TEditObj& source, TEditObj& result);
