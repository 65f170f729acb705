"""The sample report as a PDF document of a few pages, written by hand: one
Helvetica font, a heading and lines of text on each page."""

TITLE = "Sample report"


def _text(s):
    return s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def _page_content(number, count, lines):
    ops = ["BT /F1 22 Tf 72 720 Td (%s) Tj ET" % _text(TITLE)]
    y = 680
    for line in lines:
        ops.append("BT /F1 12 Tf 72 %d Td (%s) Tj ET" % (y, _text(line)))
        y -= 18
    ops.append("BT /F1 10 Tf 72 48 Td (Page %d of %d) Tj ET" % (number, count))
    return "\n".join(ops).encode("ascii")


def report_pdf():
    """The report's bytes: the same every time."""
    pages = [
        ["This document comes from the sample service on 127.0.0.1.",
         "Kestrune shows it in the engine's own PDF viewer, in its window;",
         "nothing of it is written to disk unless you save or print it.",
         "",
         "Print it with the viewer's print button."],
        ["Quarter   Orders   Returns",
         "Q1         1 204        31",
         "Q2         1 318        27",
         "Q3         1 467        35",
         "Q4         1 590        22"],
        ["The last page.", "", "The sign-in, this report and every other page of the sample",
         "are served by sample/service.py, with Python's standard library alone."],
    ]
    count = len(pages)
    # Objects 1 and 2: the catalog and the page tree; 3: the font; then a page
    # and its content for each page.
    kids = " ".join("%d 0 R" % (4 + 2 * i) for i in range(count))
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        ("<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, count)).encode("ascii"),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    for i, lines in enumerate(pages):
        content = _page_content(i + 1, count, lines)
        objects.append(("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R"
                        " /Resources << /Font << /F1 3 0 R >> >> >>" % (5 + 2 * i)).encode("ascii"))
        objects.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)
