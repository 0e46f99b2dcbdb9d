# Journal: make a simple hole
# Adds a simple hole feature to the work part.
import kvjournal

kvjournal.add_feature("SIMPLE_HOLE", name="HOLE")
