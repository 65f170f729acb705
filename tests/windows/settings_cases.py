"""settings.ini files and what kestrune-settings must print for them: the
same table for the Linux build (the client's own reader) and the Windows
build (the system's GetPrivateProfileStringW, under Wine). Files in the ANSI
code page keep to ASCII, where Windows and the UTF-8 reader elsewhere agree."""

LONG_URL = "https://a.test/" + "a" * 2985  # 3000 characters


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def cases(default_url):
    """(name, file bytes or None for no file or "folder" for a folder, expected)."""
    def expect(url=default_url, right_click=False, downloads=False, notifications=False):
        return {"DefaultURL": url, "EnableRightClick": right_click, "EnableDownloads": downloads,
                "EnableNotifications": notifications}

    return [
        ("no settings.ini", None, expect()),
        ("a folder named settings.ini", "folder", expect()),
        ("every key set",
         b"[Browser]\r\nDefaultURL=https://a.test/start?x=1\r\nEnableRightClick=1\r\nEnableDownloads=-1\r\n"
         b"EnableNotifications=2\r\n",
         expect("https://a.test/start?x=1", True, True, True)),
        ("utf-16 with BOM, quoted non-ASCII URL, names in other case",
         utf16("[browser]\r\ndefaulturl = \"https://a.test/caf\u00e9/\u4e2d\"\r\nENABLERIGHTCLICK=$1F\r\n"),
         expect("https://a.test/caf\u00e9/\u4e2d", True)),
        ("utf-16, a character beyond the BMP",
         utf16("[Browser]\r\nDefaultURL=https://a.test/\U0001F600\r\n"),
         expect("https://a.test/\U0001F600")),
        ("utf-8 with BOM", b"\xef\xbb\xbf[Browser]\nDefaultURL=https://a.test/caf\xc3\xa9\n",
         expect("https://a.test/caf\u00e9")),
        ("start URL handed on as written, blanks around it dropped",
         b"[Browser]\n   DefaultURL =  not a url, kept \t\n", expect("not a url, kept")),
        ("tab inside the URL kept", b"[Browser]\nDefaultURL=https://a.test/a\tb\n",
         expect("https://a.test/a\tb")),
        ("single quotes dropped", b"[Browser]\nDefaultURL='https://a.test/'\n",
         expect("https://a.test/")),
        ("present but empty", b"[Browser]\nDefaultURL=\nEnableRightClick=\nEnableDownloads=\n",
         expect("")),
        ("3000 characters cut to 2047", b"[Browser]\nDefaultURL=" + LONG_URL.encode() + b"\n",
         expect(LONG_URL[:2047])),
        ("words are no integers", b"[Browser]\nEnableRightClick=yes\nEnableDownloads=true\n", expect()),
        ("hexadecimal zero and value", b"[Browser]\nEnableRightClick=0x0\nEnableDownloads=0X1f\n",
         expect(downloads=True)),
        ("out of range", b"[Browser]\nEnableRightClick=2147483648\nEnableDownloads=$123456789\n", expect()),
        ("full range", b"[Browser]\nEnableRightClick=-2147483648\nEnableDownloads=$FFFFFFFF\n",
         expect(right_click=True, downloads=True)),
        ("notifications by the integer rule, downloads not",
         b"[Browser]\nenablenotifications = $1F\nEnableDownloads=yes\n", expect(notifications=True)),
        ("only another section", b"[Other]\nDefaultURL=x\nEnableRightClick=1\nEnableDownloads=1\n", expect()),
    ]


def write_case(folder, content):
    """Puts the case's settings.ini (or folder, or nothing) into folder; its path."""
    import os
    path = os.path.join(folder, "settings.ini")
    if content == "folder":
        os.mkdir(path)
    elif content is not None:
        with open(path, "wb") as f:
            f.write(content)
    return path
