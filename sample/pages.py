"""The sample service's pages: the sign-in page and, behind it, one page for
each thing the client does with a page. Every page reports its first
contentful paint with a request for /painted?PATH, which the service logs."""

from html import escape

STYLE = """
html, body { margin: 0; font: 15px/1.45 "DejaVu Sans", sans-serif; color: #1b2430; }
body { background: #eef2f7; }
a { color: #2381de; }
.card { background: #fff; border-radius: 10px; padding: 32px 36px;
        box-shadow: 0 6px 24px rgba(27, 36, 48, .12); }
h1 { margin: 0 0 4px; font-size: 22px; }
h2 { margin: 0 0 4px; font-size: 17px; }
p { margin: 0 0 14px; color: #5b6778; }
label { display: block; font-size: 13px; margin: 14px 0 5px; color: #3c4757; }
input, textarea { box-sizing: border-box; width: 100%; border: 1px solid #c9d2de;
                  border-radius: 6px; padding: 9px 11px; font: inherit; color: #1b2430; }
input::placeholder { color: #8a95a5; }
textarea { height: 160px; resize: vertical; }
button, .button { display: inline-block; margin: 14px 8px 0 0; background: #2381de; color: #fff;
                  border: 0; border-radius: 6px; padding: 10px 18px; font: inherit;
                  font-weight: bold; text-decoration: none; cursor: pointer; }
.top { display: flex; align-items: center; gap: 18px; background: #fff; padding: 12px 28px;
       box-shadow: 0 1px 6px rgba(27, 36, 48, .10); }
.top .name { font-weight: bold; flex: 1; }
.top .name a { color: #1b2430; text-decoration: none; }
main { max-width: 760px; margin: 20px auto; padding: 0 20px; }
.grid { display: grid; grid-template-columns: 1fr 1fr; gap: 12px; margin-top: 14px; }
.grid a { display: block; text-decoration: none; color: inherit; background: #fff;
          border-radius: 10px; padding: 12px 18px; box-shadow: 0 3px 12px rgba(27, 36, 48, .08); }
.grid a:hover { box-shadow: 0 3px 14px rgba(35, 129, 222, .35); }
.grid p { margin: 0; }
.state { margin-top: 12px; color: #3c4757; font-weight: bold; }
td, th { padding: 2px 24px 2px 0; }
"""

# Reported once the page's first contentful paint is on the screen.
PAINT_REPORT = """<script>
new PerformanceObserver((list, observer) => {
  if (!list.getEntriesByName("first-contentful-paint").length) return;
  observer.disconnect();
  fetch("/painted?" + location.pathname);
}).observe({type: "paint", buffered: true});
</script>"""


def document(title, body, extra_style=""):
    return ("""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>%s</title>
<link rel="icon" href="data:,">
<style>%s%s</style></head>
<body>%s
%s
</body></html>""" % (escape(title), STYLE, extra_style, body, PAINT_REPORT)).encode("utf-8")


def service_page(title, user, body):
    """A page behind the sign-in: the service's bar above, a way home and out."""
    bar = """<div class="top"><span class="name"><a href="/home">Sample service</a></span>
<span>Signed in as %s</span><a href="/signout">Sign out</a></div>""" % escape(user)
    return document(title, bar + "<main>" + body + "</main>")


SIGN_IN_STYLE = """
html, body { height: 100%; }
body { display: flex; align-items: center; justify-content: center; }
.card { width: 360px; }
p { margin: 0 0 22px; }
form button { display: block; width: 100%; margin: 24px 0 0; padding: 10px; }
.foot { display: block; margin-top: 16px; font-size: 13px; text-align: center;
        text-decoration: none; }
"""


def sign_in():
    # The password is filled in: any address and password sign in.
    return document("Sign in", """<div class="card">
<h1>Sign in</h1>
<p>Welcome back. Sign in to continue.</p>
<form method="post" action="/login">
<label for="email">Email</label>
<input id="email" name="email" type="email" placeholder="name@example.com">
<label for="password">Password</label>
<input id="password" name="password" type="password" value="sample1234">
<button type="submit">Sign in</button>
</form>
<a class="foot" href="/forgot">Forgot your password?</a>
</div>""", SIGN_IN_STYLE)


def forgot():
    return document("Forgot your password?", """<main><div class="card">
<h1>No password to forget</h1>
<p>This is Kestrune's sample service, running on this machine for
<code>scripts/run</code>. Any email address and any password sign in; nothing
leaves 127.0.0.1.</p>
<a class="button" href="/login">Back to the sign-in</a>
</div></main>""")


# The home page's cards; None stands for the other site's address.
TOPICS = [
    ("/notes", "Unsaved work",
     "Type a note, then press \u201cx\u201d: the client asks before the text is lost."),
    ("/popups", "Pop-up windows",
     "A page opens a window of its own, where it asks and as large as it asks."),
    ("/downloads", "Downloads", "A file saved where you choose, its progress in the window."),
    ("/print", "Printing and PDF", "A page to print, and a PDF document in the engine's viewer."),
    ("/notifications", "Notifications",
     "A desktop notification from this page; a click on it brings the window back."),
    ("/spelling", "Spelling", "A text field checked as you type, corrections on a right-click."),
    (None, "Another site", "A link to a page of another host, in the same window."),
]


def home(user, another_site):
    cards = "".join('<a href="%s"><h2>%s</h2><p>%s</p></a>\n' % (
        escape(path or another_site, quote=True), escape(name), escape(text))
        for path, name, text in TOPICS)
    return service_page("Sample service", user, """<h1>Welcome, %s</h1>
<p>These pages show what Kestrune does with a service's pages. The client keeps
nothing of them: its next start begins signed out.</p>
<div class="grid">%s</div>""" % (escape(user), cards))


def notes(user, text):
    return service_page("Notes", user, """<div class="card">
<h1>Notes</h1>
<p>Type something below, then press the window's \u201cx\u201d (or follow a
link): the client asks whether to leave first, and <i>Stay</i> keeps the
text. Once it is saved, \u201cx\u201d quits at once.</p>
<textarea id="text" aria-label="Note">%s</textarea>
<button id="save">Save</button>
<div class="state" id="state"></div>
</div>
<script>
const text = document.getElementById("text"), state = document.getElementById("state");
let unsaved = false;
text.addEventListener("input", () => { unsaved = true; state.textContent = "Not saved"; });
window.addEventListener("beforeunload", event => {
  if (!unsaved) return;
  event.preventDefault();
  event.returnValue = "";
});
document.getElementById("save").addEventListener("click", async () => {
  await fetch("/notes", {method: "POST", body: new URLSearchParams({text: text.value})});
  unsaved = false;
  state.textContent = "Saved";
});
</script>""" % escape(text))


def popups(user):
    return service_page("Pop-up windows", user, """<div class="card">
<h1>Pop-up windows</h1>
<p>A window the page opens is an ordinary window with its own title bar and
close button, placed and sized as the page asks.</p>
<button id="open">Open a pop-up (480 \u00d7 320)</button>
<p style="margin-top: 18px"><a href="/popup" target="_blank">Open a link in a new window</a>
(as large as this window, a little below and to the right)</p>
</div>
<script>
document.getElementById("open").addEventListener("click", () =>
  window.open("/popup", "sample-popup", "width=480,height=320,left=" + (screenX + 80) +
              ",top=" + (screenY + 80)));
</script>""")


def popup(user):
    return document("A pop-up window", """<main><div class="card">
<h1>A pop-up window</h1>
<p>Signed in as %s, the same session as the window that opened it. Close it
with its own close button, or here.</p>
<button onclick="window.close()">Close this window</button>
</div></main>""" % escape(user))


def downloads(user):
    return service_page("Downloads", user, """<div class="card">
<h1>Downloads</h1>
<p>With <code>EnableDownloads=1</code> in <code>settings.ini</code> (the sample's
has it), a save dialog proposes the server's file name in your download
folder, and the window shows the progress with a way to cancel. Without it,
downloads are refused without a word.</p>
<p><a href="/files/sample-report.csv">The sales figures (CSV, an attachment)</a></p>
<p><a href="/files/sample-report.pdf?download" download>The report
(PDF, a link with <code>download</code>)</a></p>
<p><a href="/files/large.bin">A large file, sent slowly (16 MB in about 8 s:
progress and cancel)</a></p>
</div>""")


def printing(user):
    return service_page("Printing and PDF", user, """<div class="card">
<h1>Printing and PDF</h1>
<p>The button calls <code>window.print()</code>: the print dialog for this page,
where <i>Print to File (PDF)</i> writes it to the file you name (Ctrl+P does the
same).</p>
<table style="border-collapse: collapse; margin: 8px 0">
<tr><th align="left">Quarter</th><th align="right">Orders</th><th align="right">Returns</th></tr>
<tr><td>Q1</td><td align="right">1 204</td><td align="right">31</td></tr>
<tr><td>Q2</td><td align="right">1 318</td><td align="right">27</td></tr>
<tr><td>Q3</td><td align="right">1 467</td><td align="right">35</td></tr>
<tr><td>Q4</td><td align="right">1 590</td><td align="right">22</td></tr>
</table>
<button onclick="window.print()">Print this page</button>
<p style="margin-top: 18px"><a href="/files/sample-report.pdf">The report as a PDF
document</a>: three pages in the engine's own viewer, in this window (Alt+Left
comes back). <a href="/downloads">Downloads</a> saves it.</p>
</div>""")


def notifications(user):
    return service_page("Notifications", user, """<div class="card">
<h1>Notifications</h1>
<p>With <code>EnableNotifications=1</code> in <code>settings.ini</code> (the
sample's has it), the start page's site shows notifications through the
desktop's notification service; every other site is refused. Minimize the
window first, then click the notification: the window comes back.</p>
<button id="show">Show a notification in 3 seconds</button>
<div class="state" id="state"></div>
</div>
<script>
const state = document.getElementById("state");
document.getElementById("show").addEventListener("click", async () => {
  const permission = await Notification.requestPermission();
  if (permission !== "granted") {
    state.textContent = "Refused: notifications are off for this site.";
    return;
  }
  state.textContent = "Coming in 3 seconds\u2026";
  setTimeout(() => {
    const note = new Notification("Kestrune sample", {body: "A notification from the sample service."});
    note.onshow = () => { state.textContent = "Shown."; };
    note.onclick = () => { state.textContent = "Clicked: the window came back."; };
  }, 3000);
});
</script>""")


def spelling(user):
    return service_page("Spelling", user, """<div class="card">
<h1>Spelling</h1>
<p>Text fields are checked in the desk's language (<code>LANG</code>). A
misspelt word is underlined in red once you type past it; right-click it for
its corrections.</p>
<textarea spellcheck="true" aria-label="Text to check" placeholder="Type here\u2026"></textarea>
<p style="margin-top: 12px">Try: <i>recieve</i>, <i>seperate</i>, <i>definately</i>.</p>
</div>""")


def another_site(home_address):
    return document("Another site", """<main><div class="card">
<h1>Another site</h1>
<p>This page comes from <b>localhost</b>, another host than the sample
service's 127.0.0.1, shown in the same window. It has a zoom of its own (Ctrl+plus),
and it may not show notifications: only the start page's site may.</p>
<button id="notify">Ask for a notification here</button>
<a class="button" href="%s">Back to the sample service</a>
<div class="state" id="state"></div>
</div></main>
<script>
document.getElementById("notify").addEventListener("click", async () => {
  document.getElementById("state").textContent =
    await Notification.requestPermission() === "granted" ? "Granted." : "Refused: only the start page's site may.";
});
</script>""" % escape(home_address, quote=True))


def not_found():
    return document("Not found", """<main><div class="card">
<h1>Not found</h1>
<p>The sample service has no such page.</p>
<a class="button" href="/home">Home</a>
</div></main>""")
