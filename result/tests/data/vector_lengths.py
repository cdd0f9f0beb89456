# Lengths of 3-vectors by Python's math.hypot, which scales its arguments and so neither
# overflows nor underflows: arguments are x y z triples, the output {"lengths": [...]}.
import json
import math
import sys

values = [float(a) for a in sys.argv[1:]]
lengths = [math.hypot(*values[i:i + 3]) for i in range(0, len(values), 3)]
print(json.dumps({"lengths": [repr(v) for v in lengths]}))
