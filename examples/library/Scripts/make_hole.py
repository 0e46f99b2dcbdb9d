# Journal: make a simple hole
# Drills a through hole of 6 mm at the origin of the work part.
import kvjournal

session = kvjournal.Session.current()
part = session.work_part
hole = part.features.create_simple_hole(diameter=6.0, depth="through")
hole.commit()
