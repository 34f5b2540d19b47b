# Prints the values OLA holds for one universe, comma-separated, through OLA's own client.
import sys

from ola.ClientWrapper import ClientWrapper

universe = int(sys.argv[1])
wrapper = ClientWrapper()
status_code = [1]


def received(status, _universe, data):
    if status.Succeeded():
        print(','.join(str(v) for v in data))
        status_code[0] = 0
    else:
        print(status.message, file=sys.stderr)
    wrapper.Stop()


wrapper.Client().FetchDmx(universe, received)
wrapper.Run()
sys.exit(status_code[0])
