#pragma once
// The layer, color, linetype and thickness that every entity carries, and the groups that
// write them.
//
// A composing program assigns EntityProperties; each entity takes the values current when it is
// written. Names hold any length. These are not the header variables "$CLAYER", "$CECOLOR",
// "$CELTYPE" and "$THICKNESS".
//
// Where the release is structured (R2000 to R2018) the head is 0 with the type name, 5 the entity's handle, 330 its owner,
// 100 "AcDbEntity", 8 the layer ("0" when the layer name is empty), 6 the linetype (left out
// when empty, which means BYLAYER), 62 the color, then the subclass markers of the kind and,
// for the kinds that have one, 39 the thickness.

#include <cstdint>
#include <string>

#include "writer/records/entity_records.h"
#include "writer/records/drawing.h"

// The default drawing's entity properties.
extern EntityPropertiesState& EntityProperties;

void write_layer_group(const std::string& name);      // 8
void write_color_group(std::int16_t color);           // 62
void write_linetype_group(const std::string& name);   // 6
void write_thickness_group(double thickness);         // 39

// What an entity kind writes after AcDbEntity where the release is structured: up to two subclass markers,
// and whether it has a thickness.
struct EntitySubclasses {
  const char* first = nullptr;
  const char* second = nullptr;
  bool thickness = true;
};

// The subclasses of the writer's entity kinds by type name; for any other name none, with a
// thickness.
EntitySubclasses subclasses_of(const char* type_name);

// The entity head: 0 with the type name, then 8, 62, 6 and 39 from EntityProperties (where the
// release is structured, the head above with the kind's subclasses).
void write_entity_head(const char* type_name);
void write_entity_head(const char* type_name, const EntitySubclasses& subclasses);

// The head's first four groups, for an entity that puts a group of its own before the
// thickness (TEXT puts its style there); where the release is structured, the head without the
// thickness.
void write_entity_head_before_thickness(const char* type_name);

// The same operations on a drawing of the program's own.
namespace writer {
void write_layer_group(Drawing& drawing, const std::string& name);
void write_color_group(Drawing& drawing, std::int16_t color);
void write_linetype_group(Drawing& drawing, const std::string& name);
void write_thickness_group(Drawing& drawing, double thickness);
void write_entity_head(Drawing& drawing, const char* type_name);
void write_entity_head(Drawing& drawing, const char* type_name, const EntitySubclasses& subclasses);
void write_entity_head_before_thickness(Drawing& drawing, const char* type_name);
// The layer an entity names: the current one, or "0" for an empty name where the release is
// structured, whose entities name a layer of its table ("0" is always there).
const std::string& entity_layer(const Drawing& drawing);
}  // namespace writer
