"""settings.ini files and what kestrune-settings must print for them: the
same table for the Linux build (the client's own reader) and the Windows
build (the system's GetPrivateProfileStringW, under Wine). Files in the ANSI
code page keep to ASCII, where Windows and the UTF-8 reader elsewhere agree."""

LONG_URL = "https://a.test/" + "a" * 2985  # 3000 characters


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def cases(default_url):
    """(name, file bytes or None for no file or "folder" for a folder, expected)."""
    def expect(url=default_url, right_click=False, downloads=False, notifications=False,
               servers="", delegates="", issuer="", calls=(False, False, False, False),
               service="", proxy=("", "", "")):
        camera, microphone, screen, clipboard = calls
        return {"DefaultURL": url, "EnableRightClick": right_click, "EnableDownloads": downloads,
                "EnableNotifications": notifications, "EnableCamera": camera,
                "EnableMicrophone": microphone, "EnableScreenSharing": screen,
                "EnableClipboardRead": clipboard, "AuthServerAllowlist": servers,
                "AuthNegotiateDelegateAllowlist": delegates, "AutoSelectCertificateIssuer": issuer,
                "ServiceHosts": service,
                "ProxyServer": proxy[0], "ProxyPacUrl": proxy[1], "ProxyBypassList": proxy[2]}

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
        ("camera, microphone, screen and clipboard by the integer rule",
         b"[Browser]\nEnableCamera=1\nenablemicrophone = $1F\nEnableScreenSharing=yes\n"
         b"EnableClipboardRead=-1\n",
         expect(calls=(True, True, False, True))),
        ("an issuer's name, blanks around it dropped, ';' and quotes inside kept",
         b"[Browser]\nautoselectcertificateissuer =  Example CA; Unit \"2\" \n",
         expect(issuer="Example CA; Unit \"2\"")),
        ("the proxy keys, their ';' kept inside the value",
         b"[Browser]\nProxyServer=http=proxy.corp.example:3128;https=proxy.corp.example:3129\n"
         b"ProxyPacUrl=http://wpad.corp.example/proxy.pac\nProxyBypassList=<local>;*.corp.example;10.0.0.0/8\n",
         expect(proxy=("http=proxy.corp.example:3128;https=proxy.corp.example:3129",
                       "http://wpad.corp.example/proxy.pac", "<local>;*.corp.example;10.0.0.0/8"))),
        ("only another section", b"[Other]\nDefaultURL=x\nEnableRightClick=1\nEnableDownloads=1\n", expect()),
        ("sign-in servers as written, blanks around dropped",
         b"[Browser]\nAuthServerAllowlist = *.corp.test,intranet:8080 \n"
         b"authnegotiatedelegateallowlist=app.corp.test\n",
         expect(servers="*.corp.test,intranet:8080", delegates="app.corp.test")),
        ("sign-in servers that would carry another switch: none",
         b"[Browser]\nAuthServerAllowlist=a.test --no-sandbox\n"
         b"AuthNegotiateDelegateAllowlist=-x.test\n", expect()),
        ("the service's hosts as written, blanks around dropped",
         b"[Browser]\nservicehosts = *.kestrune.com,login.example-idp.com \n",
         expect(service="*.kestrune.com,login.example-idp.com")),
        ("the service's hosts as a URL: none", b"[Browser]\nServiceHosts=https://a.test/\n", expect()),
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


def check_cases():
    """(name, file bytes as for cases(), exit code of --check, its lines with
    {file} for the path given)."""
    return [
        ("every key as the client reads it",
         b"; Kestrune settings\r\n[Browser]\r\n;DefaultURL=https://commented.test/\r\n"
         b"DefaultURL=https://a.test:8443/start?x=1\r\nEnableRightClick=1\r\nEnableDownloads=$1F\r\n"
         b"EnableNotifications=-1\r\nEnableCamera=1\r\nEnableMicrophone=0\r\nEnableScreenSharing=2\r\n"
         b"EnableClipboardRead=0x1\r\nAuthServerAllowlist=*.corp.test,intranet:8080\r\n"
         b"AuthNegotiateDelegateAllowlist=app.corp.test\r\nAutoSelectCertificateIssuer=Example CA\r\n"
         b"ServiceHosts=*.a.test,login.b.test\r\n",
         0, []),
        ("the service's hosts with a blank",
         b"[Browser]\nServiceHosts=a.test b.test\n",
         1, ["{file}:2: ServiceHosts=a.test b.test is not a list of host patterns the engine "
             "reads (such as *.example.com,intranet:8080: letters, digits, '.', '-', '*', a port, "
             "no blanks); the client passes none: every link stays in the client"]),
        ("sign-in servers the engine would not read",
         b"[Browser]\nAuthServerAllowlist=\"a.test b.test\"\nAuthNegotiateDelegateAllowlist=https://a.test\n",
         1, ["{file}:2: AuthServerAllowlist=a.test b.test is not a list of host patterns the engine "
             "reads (such as *.example.com,intranet:8080: letters, digits, '.', '-', '*', a port, "
             "no blanks); the client passes none: no server may sign in with the desk's Kerberos "
             "ticket",
             "{file}:3: AuthNegotiateDelegateAllowlist=https://a.test is not a list of host patterns "
             "the engine reads (such as *.example.com,intranet:8080: letters, digits, '.', '-', '*', "
             "a port, no blanks); the client passes none: the ticket is delegated to no server"]),
        ("names in other case are the same names",
         utf16("[browser]\r\nENABLERIGHTCLICK=0\r\nEnableRightclick=1\r\ndefaulturl='http://[::1]/'\r\n"),
         1, ["{file}:3: EnableRightClick again; the client uses the first, on line 2, and ignores this one"]),
        ("switches that are no integers, keys that are none, a line without =",
         b"[Browser]\nEnableRightClick=yes\n\nEnableDownloads=1.0\nEnableNotifications=\n"
         b"EnableRightClik=1\nEnableRightClick 1\n",
         1, ["{file}:2: EnableRightClick=yes is not a 32-bit integer; the client uses 0 (off)",
             "{file}:4: EnableDownloads=1.0 is not a 32-bit integer; the client uses 0 (off)",
             "{file}:5: EnableNotifications is empty; the client uses 0 (off)",
             "{file}:6: EnableRightClik is not a setting; the client ignores it",
             "{file}:7: EnableRightClick 1 has no \"=\"; the client ignores the line"]),
        ("out of 32 bits", b"[Browser]\nEnableDownloads=2147483648\n",
         1, ["{file}:2: EnableDownloads=2147483648 is not a 32-bit integer; the client uses 0 (off)"]),
        ("a second [Browser], another section, a key in none",
         b"DefaultURL=https://none.test/\r\r[Browser]\r\n[Other]\nEnableDownloads=1\n[ BROWSER ]\nEnableRightClick=1\n",
         1, ["{file}:1: DefaultURL=https://none.test/ is in no section; the client reads only [Browser]",
             "{file}:4: [Other] is not read; the client reads only [Browser]",
             "{file}:6: [ BROWSER ] again; the client reads only the first [Browser], on line 3, "
             "and ignores this one"]),
        ("a start URL without a scheme", b"[Browser]\nDefaultURL=127.0.0.1/start\n",
         1, ["{file}:2: DefaultURL=127.0.0.1/start is not a full URL (no scheme, such as https://); "
             "the client shows an empty page"]),
        ("a start URL of another scheme", b"[Browser]\nDefaultURL=\"file:///etc/hostname\"\n",
         1, ["{file}:2: DefaultURL=file:///etc/hostname is not an http or https URL; instead of a web "
             "site the client shows a local file (file:), the data itself (data:) or an empty page"]),
        ("a start URL with a space in its host", b"[Browser]\nDefaultURL=http://a b/\n",
         1, ["{file}:2: DefaultURL=http://a b/ is not a valid URL (its host or port); the client shows "
             "an empty page or the engine's error page"]),
        ("an empty start URL, non-ASCII shown escaped",
         b"\xef\xbb\xbf[Browser]\nDefaultURL=\nEnableRightClick=\xc3\xa9\n",
         1, ["{file}:2: DefaultURL is empty; the client shows an empty page",
             "{file}:3: EnableRightClick=\\u00e9 is not a 32-bit integer; the client uses 0 (off)"]),
        ("a start URL cut", b"[Browser]\nDefaultURL=" + LONG_URL.encode() + b"\n",
         1, ["{file}:2: DefaultURL is 3000 characters long; the client uses only the first 2047"]),
        ("proxy keys in Chromium's syntax", b"[Browser]\nProxyServer=socks5://127.0.0.1:1080\n"
         b"ProxyPacUrl=file:///etc/kestrune/proxy.pac\nProxyBypassList=<local>;[::1];192.168.0.0/16\n",
         0, []),
        ("a malformed proxy, PAC URL and bypass list",
         b"[Browser]\nProxyServer=proxy:3128 --no-sandbox\nProxyPacUrl=ftp://wpad/proxy.pac\n"
         b"ProxyBypassList=<local>;a b\n",
         1, ["{file}:2: ProxyServer=proxy:3128 --no-sandbox holds white space or characters other "
             "than ASCII; the client leaves it out and the engine goes by the environment",
             "{file}:3: ProxyPacUrl=ftp://wpad/proxy.pac is not an http, https or file URL of a PAC "
             "script; the client leaves it out and the engine goes by the environment",
             "{file}:4: ProxyBypassList=<local>;a b holds white space or characters other than "
             "ASCII; the client leaves it out and the engine goes by the environment"]),
        ("a proxy that is no proxy, one that starts with -",
         b"[Browser]\nProxyServer=ftp://proxy:3128\nProxyPacUrl=-http://x/\n",
         1, ["{file}:2: ProxyServer=ftp://proxy:3128 \"ftp://proxy:3128\" is not a proxy "
             "(host:port or scheme://host:port); the client leaves it out and the engine goes by "
             "the environment",
             "{file}:3: ProxyPacUrl=-http://x/ starts with \"-\"; the client leaves it out and "
             "the engine goes by the environment"]),
        ("no settings.ini", None, 1, ["{file}: no such file; the client uses the defaults"]),
        ("a folder named settings.ini", "folder", 1, ["{file}: is a folder; the client uses the defaults"]),
    ]
