# A peer of KvmCli's local server: reads the port file, runs one scenario against the server
# on 127.0.0.1 and prints what it saw as one JSON object.
import json
import os
import resource
import socket
import sys
import time

PORT_FILE = sys.argv[1]
SCENARIO = sys.argv[2]

with open(PORT_FILE, encoding="utf-8") as f:
    lines = f.read().split("\n")
PORT = int(lines[0])
TOKEN = lines[3]


def connect():
    s = socket.create_connection(("127.0.0.1", PORT), timeout=15)
    return s


def small_buffer_socket():
    """A connection whose receive buffer holds 64 KiB, far less than the large replies."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
    s.settimeout(15)
    s.connect(("127.0.0.1", PORT))
    return s


class Peer:
    def __init__(self, sock=None):
        self.s = sock or connect()
        self.buf = b""

    def send(self, text):
        self.s.sendall(text.encode() if isinstance(text, str) else text)

    def raw_line(self, timeout=15):
        self.s.settimeout(timeout)
        while b"\n" not in self.buf:
            try:
                chunk = self.s.recv(65536)
            except (ConnectionResetError, socket.timeout):
                return None
            if not chunk:
                return None
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        return line

    def line(self, timeout=15):
        line = self.raw_line(timeout)
        return None if line is None else line.decode()

    def closed(self, timeout=15):
        """Whether the server closes the connection (no more bytes) within the time-out."""
        self.s.settimeout(timeout)
        try:
            while True:
                chunk = self.s.recv(65536)
                if not chunk:
                    return True
        except ConnectionResetError:
            return True
        except socket.timeout:
            return False

    def hello(self, token=None):
        self.send(json.dumps({"hello": {"token": TOKEN if token is None else token}}) + "\n")
        return self.line()

    def request(self, obj):
        self.send((obj if isinstance(obj, str) else json.dumps(obj)) + "\n")
        return self.line()


def parsed(line):
    return None if line is None else json.loads(line)


out = {}
if SCENARIO == "protocol":
    p = Peer()
    p.send(json.dumps({"hello": {"token": TOKEN}}) + "\n" +
           '{"id":7,"method":"engine.ping"}\r\n\n' +
           '{"method":"doc.list"}\n' +
           '{"id":"s\\r","method":"no.such"}\n')
    out["first"] = [p.line() for _ in range(4)]
    out["nested"] = p.request('{"id":1,"args":{"method":"engine.quit"},"method":"doc.list"}')
    out["missing_comma"] = p.request('{"id":7 "ok":true,"method":"engine.ping"}')
    out["not_json"] = p.request("not json")
    out["array"] = p.request("[1,2]")
    out["quote"] = p.request(json.dumps({"id": [1, {"a": 2}], "method": "doc.close",
                                         "args": {"doc": 'a"b\nc'}}))
    out["args_array"] = p.request('{"id":3,"method":"engine.ping","args":[1]}')
    out["ping"] = p.request('{"id":4,"method":"engine.ping","args":{}}')
    out["still_open"] = not p.closed(0.3)
elif SCENARIO == "refused":
    a = Peer()
    out["wrong"] = a.hello("0" * 64)
    out["wrong_closed"] = a.closed()
    b = Peer()
    out["request_first"] = b.request('{"id":1,"method":"engine.ping"}')
    out["request_first_closed"] = b.closed()
    c = Peer()
    out["prefix"] = c.hello(TOKEN[:-1])
    d = Peer()
    out["no_token"] = d.request('{"hello":{}}')
    e = Peer()
    out["top_level_token"] = e.request(json.dumps({"hello": True, "token": TOKEN}))
elif SCENARIO == "slow_and_silent":
    silent = Peer()
    slow = Peer()
    text = json.dumps({"hello": {"token": TOKEN}}) + "\n"
    for i in range(0, len(text), 10):
        slow.send(text[i:i + 10])
        time.sleep(0.05)
    out["slow_hello"] = slow.line()
    out["slow_ping"] = slow.request('{"id":1,"method":"engine.ping"}')
    start = time.monotonic()
    out["silent_closed"] = silent.closed(20)
    out["silent_after"] = time.monotonic() - start
    out["slow_still_served"] = slow.request('{"id":2,"method":"engine.ping"}')
elif SCENARIO == "pending_limit":
    # Six peers that connect and send nothing, then one with the token: each peer beyond the
    # places for peers waiting for their hello takes the place of the one that waited longest.
    waiting = []
    for _ in range(6):
        waiting.append(Peer())
        time.sleep(0.2)
    start = time.monotonic()
    good = Peer()
    out["good_hello"] = good.hello()
    out["good_after"] = time.monotonic() - start
    out["good_ping"] = good.request('{"id":1,"method":"engine.ping"}')
    out["closed"] = [w.closed(0.5) for w in waiting]
elif SCENARIO == "descriptors_exhausted":
    # The server's descriptor limit lowered under it (as a process holding many files may run
    # out): a silent peer in the last place must not lock out a client with the token, and with
    # no place left at all the server waits for one without spinning, serving its session.
    pid = int(lines[1])

    def lowest_free():
        used = {int(n) for n in os.listdir("/proc/%d/fd" % pid)}
        return min(set(range(len(used) + 1)) - used)

    def cpu_ticks():
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    a = Peer()
    out["a_hello"] = a.hello()
    kept = resource.prlimit(pid, resource.RLIMIT_NOFILE)
    try:
        resource.prlimit(pid, resource.RLIMIT_NOFILE, (lowest_free() + 1, kept[1]))
        silent = Peer()
        time.sleep(0.5)
        start = time.monotonic()
        b = Peer()
        out["b_hello"] = b.hello()
        out["b_after"] = time.monotonic() - start
        out["silent_closed"] = silent.closed(1)
        out["a_closed"] = a.closed(1)
        resource.prlimit(pid, resource.RLIMIT_NOFILE, (lowest_free(), kept[1]))
        c = Peer()
        c.send(json.dumps({"hello": {"token": TOKEN}}) + "\n")
        before = cpu_ticks()
        time.sleep(1.0)
        out["ticks_while_full"] = cpu_ticks() - before
        out["ticks_per_second"] = os.sysconf("SC_CLK_TCK")
        out["b_ping_while_full"] = b.request('{"id":1,"method":"engine.ping"}')
    finally:
        resource.prlimit(pid, resource.RLIMIT_NOFILE, kept)
    out["c_hello"] = c.line()
    out["c_ping"] = c.request('{"id":2,"method":"engine.ping"}')
elif SCENARIO == "oversized":
    a = Peer()
    a.send(b"x" * 5000)
    out["before_hello"] = a.line()
    out["before_hello_closed"] = a.closed()
    b = Peer()
    out["hello"] = b.hello()
    b.send(b"{" + b" " * (1024 * 1024 + 10))
    out["after_hello"] = b.line(20)
    out["after_hello_closed"] = b.closed()
elif SCENARIO == "two_clients":
    a = Peer()
    out["a_hello"] = a.hello()
    b = Peer()
    out["b_wrong"] = b.hello("bad")
    out["a_after_b_wrong"] = a.request('{"id":1,"method":"engine.ping"}')
    c = Peer()
    out["c_hello"] = c.hello()
    out["a_closed"] = a.closed(5)
    out["c_ping"] = c.request('{"id":2,"method":"engine.ping"}')
elif SCENARIO == "never_reads":
    a = Peer()
    a.s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    out["a_hello"] = a.hello()
    request = b'{"id":1,"method":"api.describe"}\n'
    a.s.setblocking(False)
    sent = 0
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline and sent < 200000:
        try:
            sent += a.s.send(request * 50)
        except BlockingIOError:
            time.sleep(0.05)
    out["sent"] = sent
    # The server stays responsive while the stuck reply waits.
    c = Peer()
    out["c_wrong"] = c.hello("bad")
    time.sleep(7)
    a.s.setblocking(True)
    # The stuck connection was closed: reading what is left ends with the end of the stream.
    out["a_closed"] = a.closed(5)
    b = Peer()
    out["b_hello"] = b.hello()
    out["b_ping"] = b.request('{"id":9,"method":"engine.ping"}')
elif SCENARIO == "cut_short":
    # A request without its line end is never run when its peer goes; a peer that goes while a
    # long reply leaves takes nothing else with it; numbers beyond a double get one reply each.
    a = Peer()
    out["a_hello"] = a.hello()
    a.send('{"id":1,"method":"doc.new","args":{"name":"CutShort"}}')
    time.sleep(0.3)
    a.s.close()
    b = Peer()
    out["b_hello"] = b.hello()
    b.send(json.dumps({"id": 2, "method": "doc.close", "args": {"doc": "x" * 900000}}) + "\n")
    time.sleep(0.1)
    b.s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    b.s.close()
    c = Peer()
    out["c_hello"] = c.hello()
    out["docs"] = parsed(c.request('{"id":3,"method":"doc.list"}'))["result"]["docs"]
    out["huge_id"] = c.request('{"id":1e400,"method":"engine.ping"}')
    out["huge_arg"] = c.request('{"id":4,"method":"engine.busy","args":{"set":-1e400}}')
    out["ping"] = c.request('{"id":5,"method":"engine.ping"}')
elif SCENARIO == "quit":
    p = Peer()
    out["hello"] = p.hello()
    p.send('{"id":"q","method":"engine.quit"}\n{"id":2,"method":"doc.list"}\n')
    out["bye"] = p.line()
    out["after"] = p.line()
    out["closed"] = p.closed()
elif SCENARIO == "registered":
    p = Peer()
    out["hello"] = p.hello()
    out["not_object"] = p.request('{"id":1,"method":"test.server.array"}')
    out["line_feed"] = p.request('{"id":2,"method":"test.server.spread"}')
    out["empty"] = p.request('{"id":3,"method":"test.server.empty"}')
    out["after"] = p.request('{"id":4,"method":"engine.ping"}')
elif SCENARIO == "slow_reader":
    # A reply far larger than the socket buffers, read by a client that pauses twice for less
    # than the server's send time-out each, but longer than it in all.
    p = Peer(small_buffer_socket())
    out["hello"] = p.hello()
    p.send('{"id":1,"method":"test.server.large","args":{"n":12000000}}\n')
    start = time.monotonic()
    time.sleep(3)
    got = b""
    while len(got) < 2000000:
        chunk = p.s.recv(65536)
        if not chunk:
            break
        got += chunk
    time.sleep(max(0.0, 6.5 - (time.monotonic() - start)))
    while not got.endswith(b"\n"):
        try:
            chunk = p.s.recv(1 << 20)
        except (ConnectionResetError, socket.timeout):
            break
        if not chunk:
            break
        got += chunk
    out["took"] = time.monotonic() - start
    out["received"] = len(got)
    reply = json.loads(got) if got.endswith(b"\n") else {}
    out["id"] = reply.get("id")
    out["length"] = len(reply.get("result", {}).get("text", ""))
    out["after"] = p.request('{"id":2,"method":"engine.ping"}')
elif SCENARIO == "trickle_reader":
    # Quits and asks, in the same write, for a reply far larger than the socket buffers, which is
    # answered on stopping; then takes 64 KiB of it every 2 s (400 s for all of it), for 40 s at
    # most.
    p = Peer(small_buffer_socket())
    out["hello"] = p.hello()
    p.send('{"id":1,"method":"engine.quit"}\n'
           '{"id":2,"method":"test.server.large.last","args":{"n":12000000}}\n')
    start = time.monotonic()
    received = 0
    out["stopped_after"] = None
    while time.monotonic() - start < 40:
        time.sleep(2)
        if not os.path.exists(PORT_FILE):
            # The server removes its port file once it has stopped.
            out["stopped_after"] = time.monotonic() - start
            break
        try:
            chunk = p.s.recv(65536)
        except (ConnectionResetError, socket.timeout):
            break
        if not chunk:
            break
        received += len(chunk)
    out["received"] = received
elif SCENARIO == "zero_names":
    p = Peer()
    out["hello"] = p.hello()
    out["method"] = p.request('{"id":1,"method":"doc.new\\u0000x","args":{"name":"ZeroMethod"}}')
    out["args"] = p.request('{"id":2,"method":"doc.new","args":"{\\"name\\":\\"ZeroArgs\\"}\\u0000junk"}')
    out["after"] = p.request('{"id":3,"method":"doc.list"}')
    out["close"] = p.request('{"id":4,"method":"doc.close","args":{"doc":"ZeroMethod\\u0000x"}}')
    out["lookup"] = p.request('{"id":5,"method":"obj.list","args":{"doc":"A\\u0000B\\u0000"}}')
elif SCENARIO == "surrogate_args":
    # Arguments given as a JSON string whose text holds half of a surrogate pair alone, and one
    # whose text holds a whole pair.
    p = Peer()
    out["hello"] = p.hello()
    out["half"] = p.request(r'{"id":1,"method":"doc.new","args":"{\"name\":\"Q\ud800\"}"}')
    out["low_half"] = p.request(r'{"id":2,"method":"doc.new","args":"\udc00"}')
    out["whole"] = p.request(r'{"id":3,"method":"doc.new","args":"{\"name\":\"P\ud83d\ude00\"}"}')
    out["docs"] = parsed(p.request('{"id":4,"method":"doc.list"}'))["result"]["docs"]
elif SCENARIO == "calls":
    # The calls given as a JSON array of [method, argument text]: each argument text is sent as
    # it stands, and every reply line is kept as it came.
    p = Peer()
    out["hello"] = p.hello()
    out["replies"] = []
    for i, (method, args) in enumerate(json.loads(sys.argv[3])):
        out["replies"].append(p.request('{"id":%d,"method":%s,"args":%s}' % (i, json.dumps(method), args)))
elif SCENARIO == "ids":
    p = Peer()
    out["hello"] = p.hello()
    out["lines"] = [p.request(r) for r in [
        '{"id":18446744073709551615,"method":"engine.ping"}',
        '{"method":"engine.ping","id" : 12345678901234567890123 }',
        '{"id":-9007199254740993,"method":"engine.ping"}',
        '{"id":1.50,"method":"engine.ping"}',
        '{"id":1,"id":18446744073709551615,"method":"engine.ping"}',
        '{"args":{"id":5},"x":["]}\\"",{"id":6}],"id":9007199254740993,"method":"engine.ping"}',
        '{"id":"]}\\"","method":"engine.ping"}',
        '{"id":5,"\\u0069d":[6],"method":"engine.ping"}',
        '{"id":7,"method":"engine.ping"}',
    ]]
    # Lines that are one object in form but that the reader refuses: a number beyond a double,
    # nesting deeper than the reader takes, bytes that are no UTF-8.
    out["refused"] = [p.request(r) for r in [
        '{"id":1e400,"method":"engine.ping"}',
        '{"method":"engine.ping","id":-2.5E-400}',
        '{"id":4,"method":"engine.busy","args":{"set":-1e400}}',
        '{"id":"deep","method":"doc.list","args":{"a":' + '[' * 2000 + ']' * 2000 + '}}',
        '{"id":[5,{"n":"x"}],"method":"engine.ping","args":{"n":1e999}}',
        # Without an id that can be read on its own, or without the form of one object: null.
        '{"id":[6,1e400],"method":"engine.ping"}',
        '{"id":6 "method":"engine.ping"}',
        '{"id":6,"method":"engine.ping"',
    ]]
    p.send(b'{"id":7,"method":"doc.new","args":{"name":"\xc3\x28"}}\n')
    out["refused"].append(p.line())
elif SCENARIO == "hostile_args":
    # Every built-in method with each argument it reads set to values of the wrong JSON type,
    # out of range for the number it becomes, holding a zero character, or nested too deeply;
    # then with raw bytes that are no UTF-8. Every request gets one reply: a result object or
    # the error envelope with a code of the protocol, and the server still answers afterwards.
    p = Peer()
    out["hello"] = p.hello()

    def restore():
        # What the last request closed or removed comes back under its own name.
        docs = parsed(p.request('{"id":0,"method":"doc.list"}'))["result"]["docs"]
        if "Hostile" not in docs:
            p.request('{"id":0,"method":"doc.new","args":{"name":"Hostile"}}')
        objects = parsed(p.request('{"id":0,"method":"obj.list","args":{"doc":"Hostile"}}'))
        if "W" not in [o["name"] for o in objects["result"]["objects"]]:
            p.request('{"id":0,"method":"obj.add","args":{"doc":"Hostile","type":"Obj::ProjectObject","name":"W"}}')
        p.request('{"id":0,"method":"engine.busy","args":{"set":false}}')

    restore()
    methods = ["engine.ping", "engine.info", "engine.busy", "api.describe", "doc.list", "doc.new",
               "doc.open", "doc.save", "doc.close", "doc.refresh", "obj.list", "obj.add",
               "obj.remove", "obj.props", "obj.get", "obj.set", "obj.refresh"]
    keys = ["doc", "name", "type", "path", "parent", "prop", "value", "set"]
    values = ['5', '-1', '1e300', '9223372036854775808', '0.5', 'null', '{}', '[]', 'true',
              '"x\\u0000y"', '"\\ud800"', '"' + "a" * 100000 + '"',
              '[' * 2000 + ']' * 2000]
    problems = []
    count = 0
    for method in methods:
        for key in keys:
            for value in values:
                count += 1
                args = '{"doc":"Hostile","name":"W","prop":"Suppressed","' + key + '":' + value + '}'
                line = p.request('{"id":%d,"method":"%s","args":%s}' % (count, method, args))
                reply = parsed(line)
                if not isinstance(reply, dict):
                    problems.append([method, key, value[:20], line])
                    break
                if reply.get("id") != count:
                    problems.append([method, key, value[:20], line[:200]])
                elif reply.get("ok") is True:
                    if not isinstance(reply.get("result"), dict):
                        problems.append([method, key, value[:20], line[:200]])
                elif not (isinstance(reply.get("error"), str) and reply.get("code") in (2, 3, 5, 6)):
                    problems.append([method, key, value[:20], line[:200]])
                restore()
    for raw in [b'{"id":1,"method":"doc.new","args":{"name":"\xc3\x28"}}',
                b'{"id":2,"method":"\xff\xfe"}',
                b'{"id":3,"method":"obj.get","args":{"doc":"Hostile","name":"W\xed\xa0\x80"}}']:
        count += 1
        p.send(raw + b"\n")
        reply = parsed(p.line())
        if not (isinstance(reply, dict) and reply.get("code") == 3 and reply.get("id") == int(raw[6:7])):
            problems.append(["raw", raw.decode("latin-1"), reply])
    out["count"] = count
    out["problems"] = problems
    out["ping"] = p.request('{"id":"end","method":"engine.ping"}')
    out["docs"] = parsed(p.request('{"id":"docs","method":"doc.list"}'))["result"]["docs"]
elif SCENARIO == "failure_text":
    # Each reply line is UTF-8 text that json reads, whatever bytes the engine's texts hold.
    p = Peer()
    out["hello"] = p.hello()
    p.send('{"id":1,"method":"test.server.fails"}\n')
    raw = p.raw_line()
    try:
        out["fails"] = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        out["fails"] = "unreadable: %s: %r" % (error, raw)
    out["after"] = p.request('{"id":2,"method":"engine.ping"}')
elif SCENARIO == "silent_failure":
    p = Peer()
    out["hello"] = p.hello()
    out["close"] = p.request('{"id":1,"method":"doc.close","args":{"doc":"Gone"}}')
    out["silent"] = p.request('{"id":2,"method":"test.server.silent"}')
elif SCENARIO == "pieces":
    # A hello and a request sent one byte per write, a multi-byte character split between
    # writes; two requests and the start of a third in one write, its rest later; numbers that
    # JSON has no form for, as a careless client writes them.
    p = Peer()
    text = (json.dumps({"hello": {"token": TOKEN}}) + "\n" +
            '{"id":"\u00e9\u20ac\U0001f600","method":"doc.list","args":{"doc":"\u00dc"}}\n').encode()
    for i in range(len(text)):
        p.send(text[i:i + 1])
        time.sleep(0.002)
    out["hello"] = p.line()
    out["split"] = p.line()
    p.send('{"id":1,"method":"engine.ping"}\n{"id":2,"method":"doc.list"}\n{"id":3,"meth')
    out["together"] = [p.line(), p.line()]
    time.sleep(0.3)
    p.send('od":"engine.ping"}\n')
    out["rest"] = p.line()
    out["non_finite"] = [p.request(r) for r in [
        '{"id":4,"method":"engine.busy","args":{"set":NaN}}',
        '{"id":5,"method":"engine.ping","args":{"x":-Infinity}}',
        '{"id":Infinity,"method":"engine.ping"}',
    ]]
    out["after"] = p.request('{"id":6,"method":"engine.busy"}')
elif SCENARIO == "crowd":
    # Peers that reset while their replies leave, a crowd that connects at once, and a peer
    # that sends its last request and shuts its side: every line that comes is one JSON object
    # for its own peer, the half-closed peer gets all its replies, and the server goes on.
    import threading
    hello = (json.dumps({"hello": {"token": TOKEN}}) + "\n").encode()
    for _ in range(30):
        r = connect()
        r.sendall(hello + b'{"id":1,"method":"api.describe"}\n' * 20)
        r.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        r.close()
    seen = {}

    def member(k):
        try:
            c = Peer()
            c.send(hello + b'{"id":%d,"method":"engine.ping"}\n' % k)
            lines = []
            while len(lines) < 2:
                line = c.line(5)
                if line is None:
                    break
                lines.append(line)
            seen[k] = lines
        except OSError as error:
            seen[k] = ["error: %s" % error]

    crowd = [threading.Thread(target=member, args=(k,)) for k in range(24)]
    for t in crowd:
        t.start()
    for t in crowd:
        t.join()
    problems = []
    for k, lines in seen.items():
        for i, line in enumerate(lines):
            reply = parsed(line)
            wanted = {"hello": {"ok": True, "engine": "3.4", "protocol": 3}} if i == 0 else None
            if (i == 0 and reply != wanted) or (i == 1 and (reply.get("id") != k or reply.get("ok") is not True)):
                problems.append([k, i, line])
    out["crowd_problems"] = problems
    out["crowd_served"] = sum(1 for lines in seen.values() if len(lines) == 2)
    h = Peer()
    h.send(hello + b'{"id":1,"method":"engine.ping"}\n{"id":2,"method":"api.describe"}\n{"id":3,"method":"doc.list"}\n')
    h.s.shutdown(socket.SHUT_WR)
    out["half_closed"] = [h.line()] + [parsed(h.line()).get("id") for _ in range(3)]
    out["half_closed_end"] = h.closed()
    p = Peer()
    out["hello"] = p.hello()
    out["ping"] = p.request('{"id":"after","method":"engine.ping"}')
elif SCENARIO == "session":
    # A study's whole session from two clients that take turns (each hello replaces the other's
    # session): numbers set and read back to the bit, an object removed by one client and named
    # by the other, then saved, closed, opened again and read back.
    folder = sys.argv[3]
    a = Peer()
    out["a_hello"] = a.hello()
    n = [0]

    def call(peer, method, args):
        n[0] += 1
        return parsed(peer.request(json.dumps({"id": n[0], "method": method, "args": args})))

    out["new"] = call(a, "doc.new", {"name": "Session"})
    for kind, name, extra in (("Folder", "G", {}), ("Widget", "W", {}), ("Widget", "Kid", {"parent": "G"}),
                              ("Widget", "Kept", {"parent": "G"})):
        args = {"doc": "Session", "type": "enginetest::" + kind, "name": name}
        args.update(extra)
        call(a, "obj.add", args)
    numbers = [0.1 + 0.2, 1 / 3, -123456.78901234567, 1e-310, 5e-324, 2.2250738585072014e-308,
               1.7976931348623157e308, 6.02214076e23, 2.0 ** -1074 * 3, 1e21, 123456789012345680.0]
    drifted = []
    for x in numbers:
        call(a, "obj.set", {"doc": "Session", "name": "W", "prop": "Factor", "value": x})
        got = call(a, "obj.get", {"doc": "Session", "name": "W", "prop": "Factor"})["result"]["value"]
        # JSON has one kind of number: a whole value may come back without a fraction.
        if not isinstance(got, (int, float)) or float(got).hex() != x.hex():
            drifted.append([x.hex(), repr(got)])
    whole = []
    for x in (2 ** 63 - 1, -(2 ** 63), 2 ** 53 + 1):
        call(a, "obj.set", {"doc": "Session", "name": "W", "prop": "Count", "value": x})
        got = call(a, "obj.get", {"doc": "Session", "name": "W", "prop": "Count"})["result"]["value"]
        if got != x:
            whole.append([x, got])
    out["drifted"] = drifted
    out["whole"] = whole
    call(a, "obj.set", {"doc": "Session", "name": "Kid", "prop": "Suppressed", "value": True})

    b = Peer()
    out["b_hello"] = b.hello()
    out["a_closed"] = a.closed(5)
    out["b_remove"] = call(b, "obj.remove", {"doc": "Session", "name": "Kid"})
    a = Peer()
    out["a_again"] = a.hello()
    out["b_closed"] = b.closed(5)
    out["a_get_removed"] = call(a, "obj.get", {"doc": "Session", "name": "Kid", "prop": "Count"})
    out["a_set_removed"] = call(a, "obj.set", {"doc": "Session", "name": "Kid", "prop": "Count", "value": 1})
    out["a_add_under_removed"] = call(a, "obj.add", {"doc": "Session", "type": "enginetest::Widget", "parent": "Kid"})
    call(a, "obj.set", {"doc": "Session", "name": "W", "prop": "Suppressed", "value": True})
    out["before"] = call(a, "obj.list", {"doc": "Session"})
    out["saved"] = call(a, "doc.save", {"doc": "Session", "path": folder + "/session.kvdb"})
    out["closed"] = call(a, "doc.close", {"doc": "Session"})
    out["gone"] = call(a, "obj.list", {"doc": "Session"})
    out["opened"] = call(a, "doc.open", {"path": folder + "/session.kvdb"})
    out["after"] = call(a, "obj.list", {"doc": "Session"})
    out["suppressed"] = call(a, "obj.get", {"doc": "Session", "name": "W", "prop": "Suppressed"})
    out["closed_again"] = call(a, "doc.close", {"doc": "Session"})
elif SCENARIO == "busy_switch":
    # The busy rule switched on, then "set" given values that are neither true nor false, each
    # followed by a look at the rule and a change that it must keep out; null, then false.
    p = Peer()
    out["hello"] = p.hello()
    out["on"] = parsed(p.request('{"id":1,"method":"engine.busy","args":{"set":true}}'))
    seen = []
    for value in ['1', '0', '"true"', '"false"', '[]', '{}', '1e300']:
        reply = parsed(p.request('{"id":2,"method":"engine.busy","args":{"set":%s}}' % value))
        state = parsed(p.request('{"id":3,"method":"engine.busy"}'))["result"]["busy"]
        change = parsed(p.request('{"id":4,"method":"doc.new","args":{"name":"WhileBusy"}}'))
        seen.append([value, reply, state, change.get("code")])
    out["wrong"] = seen
    out["null"] = parsed(p.request('{"id":5,"method":"engine.busy","args":{"set":null}}'))
    out["off"] = parsed(p.request('{"id":6,"method":"engine.busy","args":{"set":false}}'))
    out["docs"] = parsed(p.request('{"id":7,"method":"doc.list"}'))["result"]["docs"]
elif SCENARIO == "text_members":
    # Each member that a method reads as a text given as a number, a truth value, an object or
    # an array, in a project "Texts" holding one object "W": what each call answered, and what
    # the projects and objects are afterwards.
    p = Peer()
    out["hello"] = p.hello()
    p.request('{"id":0,"method":"doc.new","args":{"name":"Texts"}}')
    p.request('{"id":0,"method":"obj.add","args":{"doc":"Texts","type":"Obj::ProjectObject","name":"W"}}')
    calls = [("doc.new", "name", {}), ("doc.new", "type", {"name": "Typed"}),
             ("doc.open", "path", {}), ("obj.list", "type", {}),
             ("obj.add", "type", {}), ("obj.add", "name", {"type": "Obj::ProjectObject"}),
             ("obj.remove", "name", {}), ("obj.props", "name", {}), ("obj.refresh", "name", {}),
             ("obj.get", "name", {"prop": "Suppressed"}), ("obj.get", "prop", {"name": "W"}),
             ("obj.set", "name", {"prop": "Suppressed", "value": True}),
             ("obj.set", "prop", {"name": "W", "value": True})]
    seen = []
    for method, key, extra in calls:
        for value in [5, True, {}, ["W"]]:
            args = {"doc": "Texts"}
            args.update(extra)
            args[key] = value
            reply = parsed(p.request(json.dumps({"id": 1, "method": method, "args": args})))
            seen.append([method, key, json.dumps(value), reply])
    out["calls"] = seen
    out["docs"] = parsed(p.request('{"id":2,"method":"doc.list"}'))["result"]["docs"]
    out["objects"] = [o["name"] for o in parsed(p.request(
        '{"id":3,"method":"obj.list","args":{"doc":"Texts"}}'))["result"]["objects"]]
    out["suppressed"] = parsed(p.request(
        '{"id":4,"method":"obj.get","args":{"doc":"Texts","name":"W","prop":"Suppressed"}}'))
    # Null stands for a member left out, as before.
    out["null"] = parsed(p.request('{"id":5,"method":"obj.list","args":{"doc":"Texts","type":null}}'))
elif SCENARIO == "request_form":
    # Requests whose method is missing or no name, and whose arguments are neither an object nor
    # its text; then the projects, which none of them may have made.
    p = Peer()
    out["hello"] = p.hello()
    out["lines"] = [p.request(r) for r in [
        '{"id":1}',
        '{"id":2,"method":5,"args":{"name":"Five"}}',
        '{"id":3,"method":null}',
        '{"id":4,"method":["doc.new"]}',
        '{"id":5,"method":""}',
        '{"id":6,"method":"doc.new","args":null}',
        '{"id":7,"method":"doc.new","args":5}',
        '{"id":8,"method":"doc.new","args":true}',
        '{"id":9,"method":"doc.new","args":["Arr"]}',
        '{"id":10,"method":"doc.new","args":-1e300}',
        '{"id":11,"method":"doc.list"}',
    ]]
elif SCENARIO == "ping":
    p = Peer()
    out["hello"] = p.hello()
    out["ping"] = p.request('{"id":1,"method":"engine.ping"}')
print(json.dumps(out))
