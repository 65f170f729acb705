#pragma once

#include <QByteArray>

// A page filled with one colour that tells the server, by a request for
// /painted, once it has been drawn, and by /presented once its first
// contentful paint has reached the screen (the engine takes input from then).
// A glyph in the page's own colour, which clicks pass through, makes that
// paint contentful whatever the page holds.
inline QByteArray colouredPage(const QByteArray &cssColour, const QByteArray &extraBody = {})
{
    return "<!doctype html><html><head><title>Page</title><style>html,body{margin:0;height:100%;"
           "background:" +
           cssColour +
           ";overflow:hidden}</style></head><body><i aria-hidden=true style='position:fixed;left:0;"
           "top:0;pointer-events:none;user-select:none;color:" +
           cssColour + "'>.</i>" + extraBody +
           "<script>requestAnimationFrame(()=>requestAnimationFrame(()=>"
           "fetch('/painted?'+Date.now())));"
           "new PerformanceObserver((list, observer)=>{observer.disconnect();"
           "fetch('/presented?'+Math.round(list.getEntries()[0].startTime));})"
           ".observe({type:'paint', buffered:true});</script></body></html>";
}
