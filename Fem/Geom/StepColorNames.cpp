/*
 * Reads colours and names out of a loaded STEP session. Each styled item is mapped to its
 * transferred shape and the decoded colour is stored under that shape's hash, while names are only
 * logged. Both readers follow references in the session's graph backwards, from an entity to those
 * that refer to it, because the referring side holds the link. Items that lack a needed link are
 * skipped, not treated as failures.
 */
#include "StepColorNames.h"

#include <climits>

#include <IFSelect_WorkSession.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_HGraph.hxx>
#include <Interface_InterfaceModel.hxx>
#include <STEPConstruct.hxx>
#include <STEPConstruct_Styles.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <StepBasic_ProductDefinitionRelationship.hxx>
#include <StepRepr_AssemblyComponentUsage.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_SpecifiedHigherUsageOccurrence.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <StepVisual_Colour.hxx>
#include <StepVisual_PresentationStyleAssignment.hxx>
#include <StepVisual_PresentationStyleByContext.hxx>
#include <StepVisual_StyledItem.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Shape.hxx>

#include "Console.h"

namespace Geom {

namespace {

// Trailing blanks do not count towards the useful length, so a null, empty or blank string is
// taken as having no text.
bool hasText(const Handle(TCollection_HAsciiString)& text) { return !text.IsNull() && text->UsefullLength() > 0; }

/// Whether a component style reaches its shape through a specified higher-usage occurrence.
bool stylesHigherUsage(const Handle(XSControl_WorkSession)& session, const Handle(StepVisual_StyledItem)& style) {
  Handle(StepShape_ShapeRepresentation) context;
  for (int j = 1; j <= style->NbStyles() && context.IsNull(); ++j) {
    const Handle(StepVisual_PresentationStyleByContext) byContext =
        Handle(StepVisual_PresentationStyleByContext)::DownCast(style->StylesValue(j));
    if (!byContext.IsNull())
      context = Handle(StepShape_ShapeRepresentation)::DownCast(byContext->StyleContext().Representation());
  }
  if (context.IsNull()) return false;
  // The context does not name its usage. The way there runs from the representation to the
  // definition that refers to it, then to the product definition shape, and from that to the
  // relationship it describes.
  Interface_EntityIterator sharing = session->HGraph()->Graph().Sharings(context);
  for (sharing.Start(); sharing.More(); sharing.Next()) {
    const Handle(StepShape_ShapeDefinitionRepresentation) definition =
        Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(sharing.Value());
    if (definition.IsNull()) continue;
    const Handle(StepRepr_ProductDefinitionShape) shape =
        Handle(StepRepr_ProductDefinitionShape)::DownCast(definition->Definition().PropertyDefinition());
    if (shape.IsNull()) continue;
    const Handle(StepRepr_AssemblyComponentUsage) usage =
        Handle(StepRepr_AssemblyComponentUsage)::DownCast(shape->Definition().ProductDefinitionRelationship());
    if (!usage.IsNull() && usage->IsKind(STANDARD_TYPE(StepRepr_SpecifiedHigherUsageOccurrence))) return true;
  }
  return false;
}

}  // namespace

bool ReadColors(const Handle(XSControl_WorkSession)& workSession, std::map<int, Quantity_Color>& colors) {
  STEPConstruct_Styles styles(workSession);
  if (!styles.LoadStyles()) return false;
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  for (int i = 1; i <= styles.NbStyles(); ++i) {
    const Handle(StepVisual_StyledItem) style = styles.Style(i);
    if (style.IsNull()) continue;
    Handle(StepVisual_Colour) surface, boundary, curve, rendering;
    double transparency = 0.0;
    bool component = false;
    if (!styles.GetColors(style, surface, boundary, curve, rendering, transparency, component)) continue;
    const TopoDS_Shape shape = STEPConstruct::FindShape(styles.TransientProcess(), style->Item());
    // FindShape is given the item alone, without the style's context, so a colour meant for one
    // occurrence deeper in an assembly would be stored for the shape itself.
    if (component && stylesHigherUsage(workSession, style)) continue;
    if (shape.IsNull()) continue;
    // All three share one key, so the last one present stays: with surface red and curve blue the
    // map holds blue. A later style on a shape with the same hash replaces it too.
    for (const Handle(StepVisual_Colour)& colour : {surface, boundary, curve}) {
      if (colour.IsNull()) continue;
      Quantity_Color decoded;
      STEPConstruct_Styles::DecodeColor(colour, decoded);
      // Name() gives the nearest predefined colour, so differing colours can log the same number;
      // the components tell them apart.
      console.Message("%d: (%.2f,%.2f,%.2f)\n", static_cast<int>(decoded.Name()), decoded.Red(), decoded.Green(),
                      decoded.Blue());
      colors[shape.HashCode(INT_MAX)] = decoded;
    }
  }
  return true;
}

bool ReadNames(const Handle(XSControl_WorkSession)& workSession) {
  const Handle(Interface_InterfaceModel) model = workSession->Model();
  const Interface_Graph& graph = workSession->Graph();
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const Handle(Standard_Transient) entity = model->Value(i);
    if (entity->DynamicType() == STANDARD_TYPE(StepRepr_NextAssemblyUsageOccurrence)) {
      Handle(TCollection_HAsciiString) name;
      // An occurrence's name is logged only when a product definition shape refers to it; if
      // several do, the last one with a relationship decides.
      Interface_EntityIterator sharing = graph.Sharings(entity);
      for (sharing.Start(); sharing.More(); sharing.Next()) {
        const Handle(StepRepr_ProductDefinitionShape) shape =
            Handle(StepRepr_ProductDefinitionShape)::DownCast(sharing.Value());
        if (shape.IsNull()) continue;
        const Handle(StepBasic_ProductDefinitionRelationship) relationship =
            shape->Definition().ProductDefinitionRelationship();
        if (relationship.IsNull()) continue;
        // A description with text wins, then a name with text, then the id as it is. With no
        // description, a blank name and the id 12, the logged name is 12.
        if (relationship->HasDescription() && hasText(relationship->Description()))
          name = relationship->Description();
        else if (hasText(relationship->Name()))
          name = relationship->Name();
        else
          name = relationship->Id();
      }
      if (!name.IsNull()) console.Message("Name: %s\n", name->ToCString());
    } else if (entity->DynamicType() == STANDARD_TYPE(StepBasic_ProductDefinition)) {
      const Handle(StepBasic_ProductDefinition) definition = Handle(StepBasic_ProductDefinition)::DownCast(entity);
      // The product is reached through the formation, so a gap in either link leaves nothing to
      // name.
      if (definition->Formation().IsNull() || definition->Formation()->OfProduct().IsNull()) continue;
      const Handle(StepBasic_Product) product = definition->Formation()->OfProduct();
      const Handle(TCollection_HAsciiString) name = hasText(product->Name()) ? product->Name() : product->Id();
      if (!name.IsNull()) console.Message("Name: %s\n", name->ToCString());
    }
  }
  return true;
}

}  // namespace Geom
