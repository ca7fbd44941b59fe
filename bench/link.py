"""A network link on loopback: a TCP relay that delays and paces what it carries.

The machine's kernel has no netem, so the link is a userspace relay of its
own. Every connection accepted on the listening port is relayed to the
target port; what either side sends is delivered to the other one way's
delay later (half the round trip), after it has been clocked through a
shared link of limited bandwidth in each direction, so that parallel
connections compete as they would on one access line. The TCP handshake is
instant on loopback; the relay charges it by holding the client's first
bytes for one extra round trip, which is what a real handshake costs before
the client may send. TLS passes through untouched (the relay sees only
ciphertext).

It counts connections and bytes in each direction between two resets, and
can play an unplugged cable: connections are then reset as soon as they
arrive (noting when), as a host without network refuses them at once.
"""
import asyncio
import socket
import threading
import time


class _Direction:
    """One direction of the shared access line: a queue clocked at `rate`."""

    def __init__(self):
        self.free_at = 0.0

    def schedule(self, now, size, rate, one_way):
        start = max(now, self.free_at)
        done = start + (size / rate if rate else 0.0)
        self.free_at = done
        return done + one_way


class Link:
    def __init__(self, listen_port, target_port, host="127.0.0.1"):
        self.host, self.listen_port, self.target_port = host, listen_port, target_port
        self.rtt = 0.0
        self.down_rate = self.up_rate = 0  # bytes per second; 0: unlimited
        self.unplugged = False
        self._lock = threading.Lock()
        self._up, self._down = _Direction(), _Direction()
        self.reset()
        self._loop = asyncio.new_event_loop()
        self._ready = threading.Event()
        self._failure = None
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        self._ready.wait(10)
        if self._failure or not self._ready.is_set():
            raise RuntimeError(f"the link could not listen on {host}:{listen_port}: {self._failure}")

    def configure(self, rtt=0.0, down_mbit=0.0, up_mbit=0.0, unplugged=False):
        with self._lock:
            self.rtt = rtt
            self.down_rate = int(down_mbit * 1e6 / 8)
            self.up_rate = int(up_mbit * 1e6 / 8)
            self.unplugged = unplugged

    def reset(self):
        """Starts counting afresh: connections, bytes each way, refused attempts."""
        with self._lock:
            self.connections = 0
            self.bytes_up = self.bytes_down = 0
            self.refused = []  # CLOCK_MONOTONIC times of connections refused while unplugged
            self.accepted = []  # CLOCK_MONOTONIC times of connections carried
            self.flights = []  # (connection number from 1, CLOCK_MONOTONIC time, bytes) of what clients sent

    def counters(self):
        with self._lock:
            return {"connections": self.connections, "bytes_up": self.bytes_up,
                    "bytes_down": self.bytes_down, "refused": list(self.refused), "accepted": list(self.accepted),
                    "flights": list(self.flights)}

    def close(self):
        self._loop.call_soon_threadsafe(self._loop.stop)
        self._thread.join(5)

    # --- the relay ---------------------------------------------------------

    def _run(self):
        asyncio.set_event_loop(self._loop)
        try:
            server = self._loop.run_until_complete(
                asyncio.start_server(self._accepted, self.host, self.listen_port, reuse_address=True))
        except OSError as error:
            self._failure = error
            self._ready.set()
            return
        self._ready.set()
        try:
            self._loop.run_forever()
        finally:
            server.close()

    async def _accepted(self, client_reader, client_writer):
        with self._lock:
            unplugged = self.unplugged
            if unplugged:
                self.refused.append(time.monotonic())
            else:
                self.connections += 1
                self.accepted.append(time.monotonic())
                number = self.connections
        if unplugged:
            sock = client_writer.get_extra_info("socket")
            # A reset, not an orderly close: the client sees its connection refused.
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            client_writer.close()
            return
        try:
            server_reader, server_writer = await asyncio.open_connection(self.host, self.target_port)
        except OSError:
            client_writer.close()
            return
        # The handshake's round trip: the client's first flight leaves only
        # after it (SYN there, SYN-ACK back).
        handshake_done = time.monotonic() + self.rtt
        await asyncio.gather(
            self._pump(client_reader, server_writer, up=True, not_before=handshake_done, number=number),
            self._pump(server_reader, client_writer, up=False, not_before=0.0))

    async def _pump(self, reader, writer, up, not_before, number=0):
        queue = asyncio.Queue()

        async def deliver():
            while True:
                due, data = await queue.get()
                delay = due - time.monotonic()
                if delay > 0:
                    await asyncio.sleep(delay)
                if data is None:
                    break
                try:
                    writer.write(data)
                    await writer.drain()
                except (ConnectionError, OSError):
                    break
            try:
                if writer.can_write_eof():
                    writer.write_eof()
                else:
                    writer.close()
            except (ConnectionError, OSError, RuntimeError):
                pass

        delivering = asyncio.ensure_future(deliver())
        last_due = 0.0
        try:
            while True:
                try:
                    data = await reader.read(16384)
                except (ConnectionError, OSError):
                    data = b""
                now = time.monotonic()
                with self._lock:
                    rate = self.up_rate if up else self.down_rate
                    line = self._up if up else self._down
                    due = line.schedule(max(now, not_before), len(data), rate, self.rtt / 2)
                    if up:
                        self.bytes_up += len(data)
                        if data:
                            self.flights.append((number, now, len(data)))
                    else:
                        self.bytes_down += len(data)
                # Flights keep their order.
                last_due = max(last_due, due)
                await queue.put((last_due, data or None))
                if not data:
                    break
        finally:
            await delivering
